#include "media/fanout/chunk_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mavlix::media {
namespace {

constexpr std::size_t full = ChunkBuffers::room_bytes - 1000;
constexpr std::size_t short_reading = ChunkBuffers::room_bytes / 4;

/// Fills the room as a reading would, and takes that much of it.
Chunk read(ChunkBuffers& buffers, std::size_t size, char mark) {
    std::fill_n(buffers.room().begin(), size, mark);
    return buffers.take(size);
}

TEST(ChunkBuffers, HandsAReadingOnAndReadsIntoItAgainOnceEveryReaderHasDroppedIt) {
    const auto buffers = ChunkBuffers::make();
    const auto* first_room = buffers->room().data();
    auto first = read(*buffers, full, 'a');
    EXPECT_EQ(*first, std::string(full, 'a'));
    EXPECT_EQ(first->data(), first_room);

    auto other_reader = first;
    first.reset();
    auto second = read(*buffers, full, 'b');
    EXPECT_NE(buffers->room().data(), first_room) << "a reader still holds it";
    EXPECT_EQ(*other_reader, std::string(full, 'a'));

    other_reader.reset();
    second.reset();
    const auto third = read(*buffers, full, 'c');
    EXPECT_EQ(buffers->room().data(), first_room);
    EXPECT_EQ(buffers->room().size(), ChunkBuffers::room_bytes);
    EXPECT_EQ(*third, std::string(full, 'c'));
}

TEST(ChunkBuffers, CopiesAShortReadingOutAndKeepsTheRoom) {
    const auto buffers = ChunkBuffers::make();
    const auto* room = buffers->room().data();
    const auto chunk = read(*buffers, short_reading, 'a');
    EXPECT_EQ(*chunk, std::string(short_reading, 'a'));
    EXPECT_LT(chunk->capacity(), ChunkBuffers::room_bytes / 2);
    EXPECT_EQ(buffers->room().data(), room);
}

TEST(ChunkBuffers, AChunkMayOutliveTheBuffers) {
    auto buffers = ChunkBuffers::make();
    auto chunk = read(*buffers, full, 'a');
    buffers.reset();
    EXPECT_EQ(*chunk, std::string(full, 'a'));
    chunk.reset();
}

}  // namespace
}  // namespace mavlix::media
