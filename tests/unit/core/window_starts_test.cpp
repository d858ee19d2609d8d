#include "core/window_starts.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(WindowStarts, AWindowOnItsWayIsRaisedUntilItHadTimeToLink) {
    const Instant start{};
    const struct {
        bool linked;
        bool started_runs;
        Duration since_start;
        bool starts;
    } cases[]{
        {true, true, 1h, false},  {false, true, 0ms, false}, {false, true, 14'999ms, false},
        {false, true, 15s, true}, {false, false, 0ms, true},
    };
    for (const auto& [linked, started_runs, since_start, starts] : cases) {
        WindowStarts starts_of_windows;
        starts_of_windows.on_started(start);
        EXPECT_EQ(starts_of_windows.should_start(linked, started_runs, start + since_start), starts)
            << linked << started_runs << since_start.count();
    }
    EXPECT_TRUE(WindowStarts{}.should_start(false, true, start));  // a window that the service did not start
}

TEST(WindowHang, OnlyAWindowThatLeavesItsLinkUnreadThroughTheLimitHangs) {
    const Instant asked{};
    using enum WindowHang::Verdict;
    const struct {
        std::optional<std::size_t> unread;
        Duration since_asked;
        WindowHang::Verdict verdict;
    } cases[]{
        {0, 1h, Reads}, {std::nullopt, 1h, Reads}, {1, 1s, LookAgain}, {1, 4'999ms, LookAgain}, {1, 5s, Hangs},
    };
    for (const auto& [unread, since_asked, verdict] : cases)
        EXPECT_EQ(WindowHang{asked}.on_look(unread, asked + since_asked), verdict)
            << unread.value_or(99) << " " << since_asked.count();
}

}  // namespace
}  // namespace mavlix::core
