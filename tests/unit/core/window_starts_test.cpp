/*
 * Checks when a window should be started: not while one is linked, and otherwise at once if the
 * started one no longer runs, or 15 seconds after its start if it runs but has not linked.
 */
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
        // A fresh object for each case, so no earlier start is remembered.
        WindowStarts starts_of_windows;
        starts_of_windows.on_started(start);
        EXPECT_EQ(starts_of_windows.should_start(linked, started_runs, start + since_start), starts)
            << linked << started_runs << since_start.count();
    }
    EXPECT_TRUE(WindowStarts{}.should_start(false, true, start));  // a window that the service did not start
}

}  // namespace
}  // namespace mavlix::core
