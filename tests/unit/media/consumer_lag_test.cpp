#include "media/fanout/consumer_lag.h"

#include <gtest/gtest.h>

namespace mavlix::media {
namespace {

const Instant start{};

TEST(ConsumerLag, CutsOffWhenTheOldestUnwrittenChunkHasWaitedPastTheLimit) {
    const struct {
        Duration then;
        bool first_written;
        bool cut_off;
    } cases[]{{5s, false, false}, {5001ms, false, true}, {8s, true, false}, {8001ms, true, true}};
    for (const auto& [then, first_written, cut_off] : cases) {
        ConsumerLag lag;
        EXPECT_EQ(lag.on_queued(100, start), std::nullopt);
        EXPECT_EQ(lag.on_queued(100, start + 3s), std::nullopt);
        if (first_written) lag.on_written();
        EXPECT_EQ(lag.on_queued(100, start + then).has_value(), cut_off) << then.count();
    }
}

TEST(ConsumerLag, CutsOffBeyondTheByteLimitAndSaysHowFarBehind) {
    ConsumerLag lag;
    EXPECT_EQ(lag.on_queued(ConsumerLag::byte_limit - 1, start), std::nullopt);
    EXPECT_EQ(lag.on_queued(1, start + 1s), std::nullopt);
    EXPECT_EQ(lag.on_queued(1, start + 2s), Duration{2s});
    lag.on_written();
    EXPECT_EQ(lag.on_queued(1, start + 2s), std::nullopt);
}

TEST(ConsumerLag, LeavesOutTheTimeThatTheMachineSlept) {
    const struct {
        Duration gap;
        Duration then;  ///< after the gap
        bool cut_off;
    } cases[]{{15s, 0s, true}, {15'001ms, 0s, false}, {1h, 0s, false}, {1h, 5s, false}, {1h, 5001ms, true}};
    for (const auto& [gap, then, cut_off] : cases) {
        ConsumerLag lag;
        EXPECT_EQ(lag.on_queued(100, start), std::nullopt);  // its write is cut short by the suspend
        const auto woken = lag.on_queued(100, start + gap);
        const auto later = then > 0s ? lag.on_queued(100, start + gap + then) : std::nullopt;
        EXPECT_EQ(woken.has_value() || later.has_value(), cut_off) << gap.count() << " " << then.count();
    }
}

}  // namespace
}  // namespace mavlix::media
