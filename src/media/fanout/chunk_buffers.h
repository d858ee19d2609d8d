#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mavlix::media {

/// A stretch of the stream, shared by every reader that it is queued for.
using Chunk = std::shared_ptr<const std::string>;

/// What a hub reads its stream into, beat after beat. A chunk that every reader has written comes back as the room
/// for a later reading, so that a stream costs no fresh memory, nor the system's work of handing it out page by page,
/// at each beat. It is used on one strand, where its chunks are dropped too; a chunk may outlive it.
class ChunkBuffers : public std::enable_shared_from_this<ChunkBuffers> {
public:
    static constexpr std::size_t room_bytes = 192 * 1024;  // a beat of a 6 Mbit/s camera

    /// Made shared, as each chunk finds its way back by a weak reference.
    static std::shared_ptr<ChunkBuffers> make() { return std::shared_ptr<ChunkBuffers>{new ChunkBuffers}; }

    /// Where the next reading goes.
    std::span<char> room() { return room_; }

    /// The first `size` bytes of the room, as a chunk. A short one is copied out, so that what a slow reader's queue
    /// holds is about what it counts.
    Chunk take(std::size_t size);

private:
    ChunkBuffers() : room_(room_bytes, '\0') {}

    void give_back(std::string buffer);

    std::string room_;
    std::vector<std::string> spare_;
};

}  // namespace mavlix::media
