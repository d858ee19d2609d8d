/*
 * Runs a NoStreamWatch through an hour in steps of one minute and writes its alerts and its
 * restart into one string, which is compared with the expected story. After each tick next_window
 * is told when the sending was over.
 */
#include "core/maintenance/no_stream_watch.h"

#include "support/actions.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

constexpr Instant start{};

TEST(NoStreamWatch, AlertsEveryQuarterHourAndRestartsAfterTheSecond) {
    constexpr Duration never = 100h;
    // Where an alert takes 3 min to go out, the next quarter hour begins when it is sent: 15 + 3 +
    // 15 = 33. A stream at 16 min ends the watch after one alert.
    const struct {
        std::size_t cameras;
        Duration first_stream;
        std::string_view story;
        Duration sending = 0min;  ///< How long an alert takes to go out.
    } cases[]{
        {0, never, ""},
        {2, 14min, ""},
        {2, 16min, "15: 15 minutes; "},
        {2, never, "15: 15 minutes; 30: 30 minutes; 30: restart"},
        {2, never, "15: 15 minutes; 33: 30 minutes; 33: restart", 3min},
    };
    for (const auto& [cameras, first_stream, story, sending] : cases) {
        NoStreamWatch watch{cameras};
        watch.start(start);
        std::string told;
        for (auto elapsed = 1min; elapsed <= 1h; ++elapsed) {
            const auto actions = watch.on_tick(start + elapsed, elapsed >= first_stream);
            for (const auto& alert : test::only<AlertPayload>(actions))
                told += fmt::format("{}: {}; ", elapsed.count(), json_field_text(alert.payload, "timeElapsed"));
            if (test::holds<restart::NoStreams>(actions)) told += fmt::format("{}: restart", elapsed.count());
            // Also called on ticks without an alert, which must not push the window back, or it
            // would never end.
            watch.next_window(start + elapsed + sending);
        }
        EXPECT_EQ(told, story);
        EXPECT_FALSE(watch.window_end());
    }
}

}  // namespace
}  // namespace mavlix::core
