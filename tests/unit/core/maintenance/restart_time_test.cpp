/*
 * Compares next_restart_time with expected instants around the changes of summer time. The zone is
 * passed in as a function from an instant to its UTC offset, so the results do not depend on the
 * machine's own zone.
 */
#include "core/maintenance/restart_time.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

WallTime at(std::string_view text) { return parse_iso_timestamp(text).value(); }

// Makes a zone with a single change. The instant is parsed once into the capture, so the function
// does not keep the text.
UtcOffset zone(std::chrono::hours before, std::string_view change, std::chrono::hours after) {
    return [=, change = at(change)](WallTime time) { return time < change ? before : after; };
}

TEST(RestartTime, IsHalfPastFiveOnTheNextLocalDay) {
    const auto spring = zone(1h, "2025-03-30T02:00:00+01:00", 2h);
    const auto autumn = zone(-4h, "2025-11-02T02:00:00-04:00", -5h);
    // Adding 24 hours would miss the nights of a change: in the fifth row it gives 06:30 local
    // time. Where 05:30 comes twice, the first one is taken; where it is skipped, the result is 24
    // hours after now.
    const struct {
        UtcOffset zone;
        std::string_view now, restart;
    } cases[]{
        {spring, "2025-01-31T23:00:00+01:00", "2025-02-01T05:30:00+01:00"},
        {spring, "2025-01-10T00:10:00+01:00", "2025-01-11T05:30:00+01:00"},  // not the same morning
        {autumn, "2025-07-01T22:00:00-04:00", "2025-07-02T05:30:00-04:00"},  // UTC is a day further
        {spring, "2025-03-28T23:00:00+01:00", "2025-03-29T05:30:00+01:00"},  // the change comes just after
        {spring, "2025-03-29T05:30:10+01:00", "2025-03-30T05:30:00+02:00"},  // a night of 23 hours
        {autumn, "2025-11-01T05:30:10-04:00", "2025-11-02T05:30:00-05:00"},  // and one of 25
        {zone(2h, "2025-10-26T06:00:00+02:00", 1h), "2025-10-25T12:00:00+02:00", "2025-10-26T05:30:00+02:00"},  // twice
        {zone(1h, "2025-03-30T05:00:00+01:00", 2h), "2025-03-29T12:00:00+01:00", "2025-03-30T12:00:00+01:00"},  // never
    };
    for (const auto& [offset, now, restart] : cases)
        EXPECT_EQ(iso_timestamp(next_restart_time(at(now), offset)), iso_timestamp(at(restart))) << now;
}

}  // namespace
}  // namespace mavlix::core
