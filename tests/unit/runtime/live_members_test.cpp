#include "runtime/groups/process_group.h"

#include <gtest/gtest.h>

namespace mavlix::runtime {
namespace {

TEST(LiveEncoderConnection, BelongsToTheYoungestEncoderThatHadStartedByThen) {
    const Instant first{10s}, retry{40s};
    const Instant starts[]{first, retry};
    const struct {
        Instant connected;
        std::optional<std::size_t> owner;
    } cases[]{
        {Instant{9s}, std::nullopt},  // of no encoder of ours
        {first, 0},
        {first + 800ms, 0},  // the first attempt, although the retry has started since
        {retry + 500ms, 1},
    };
    for (const auto& [connected, owner] : cases)
        EXPECT_EQ(owner_of_connection(starts, connected), owner) << connected.time_since_epoch().count();
    EXPECT_EQ(owner_of_connection({}, first), std::nullopt);
}

}  // namespace
}  // namespace mavlix::runtime
