#include "media/fanout/chunk_buffers.h"

#include <utility>

namespace mavlix::media {
namespace {

// One chunk is usually on its way to the readers while the next beat is read: a spare covers a reader that is a beat
// behind, and more would only hold memory.
constexpr std::size_t most_spare = 1;

}  // namespace

Chunk ChunkBuffers::take(std::size_t size) {
    if (size < room_bytes / 2) return std::make_shared<const std::string>(room_.data(), size);

    std::string next;
    if (spare_.empty()) {
        next.assign(room_bytes, '\0');
    } else {
        next = std::move(spare_.back());
        spare_.pop_back();
        next.resize(room_bytes);
    }
    auto filled = std::exchange(room_, std::move(next));
    filled.resize(size);
    const auto once_dropped = [owner = weak_from_this()](std::string* used) {
        const std::unique_ptr<std::string> owned{used};
        if (const auto buffers = owner.lock()) buffers->give_back(std::move(*owned));
    };
    return std::shared_ptr<std::string>{new std::string{std::move(filled)}, once_dropped};
}

void ChunkBuffers::give_back(std::string buffer) {
    if (spare_.size() < most_spare) spare_.push_back(std::move(buffer));
}

}  // namespace mavlix::media
