#include "media/fanout/live_backlog.h"

#include <gtest/gtest.h>

namespace mavlix::media {
namespace {

using enum HubEvent::Kind;

constexpr std::size_t mib = 1 << 20;

TEST(LiveBacklog, ReportsEachFallAndRecoveryOnce) {
    LiveBacklog backlog;
    EXPECT_EQ(backlog.on_queued(4 * mib - 1), std::nullopt);
    EXPECT_EQ(backlog.on_queued(1), (HubEvent{Behind, 4 * mib}));
    EXPECT_EQ(backlog.on_queued(mib), std::nullopt);
    EXPECT_EQ(backlog.on_written(4 * mib), std::nullopt);
    EXPECT_EQ(backlog.on_written(1), HubEvent{CaughtUp});
    EXPECT_EQ(backlog.on_written(1), std::nullopt);
    EXPECT_EQ(feed_log_line(9001, backlog.on_left()).text,
              "[TCP Server 9001] Live encoder left; it fell behind by up to 5.0 MB");
}

TEST(LiveBacklog, DropsOnlyBeyondTheLimit) {
    LiveBacklog backlog;
    backlog.on_queued(16 * mib - 100);
    EXPECT_EQ(backlog.on_queued(100), std::nullopt);
    EXPECT_EQ(backlog.on_queued(1), (HubEvent{Dropped, 16 * mib + 1}));
}

}  // namespace
}  // namespace mavlix::media
