/*
 * Moves a monotonic and a wall clock by hand and passes both to on_check. A long gap on both is
 * reported as sleep, a difference between them as a step of the wall clock.
 */
#include "core/maintenance/sleep_detector.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(SleepDetector, TakesOnlyALongJumpOfTheMonotonicClockForSleep) {
    // Two seconds of a gap are the normal pause and are taken off: 17,001 ms means 15,001 ms
    // slept. Exactly 15 s over is not yet sleep.
    const std::pair<Duration, std::optional<Duration>> steps[]{
        {17s, std::nullopt}, {17'001ms, 15'001ms}, {2s, std::nullopt}, {602s, 10min}};
    Instant now{};
    WallTime wall = from_unix_ms(1'700'000'000'000);
    SleepDetector detector{now, wall};
    for (const auto& [gap, slept] : steps) {
        const auto finding = detector.on_check(now += gap, wall += gap);
        EXPECT_EQ(finding.slept, slept) << gap.count();
        EXPECT_EQ(finding.wall_step, std::nullopt) << gap.count();
    }
}

TEST(SleepDetector, TakesASetWallClockForNoSleep) {
    // Steps keep their sign and are measured from the previous check, so they do not add up;
    // exactly 15 s is let pass.
    const std::pair<Duration, std::optional<Duration>> steps[]{
        {-1h, -1h}, {1h, 1h}, {15s, std::nullopt}, {-15'001ms, -15'001ms}, {1min, 1min}};
    Instant now{};
    WallTime wall = from_unix_ms(1'700'000'000'000);
    SleepDetector detector{now, wall};
    for (const auto& [step, found] : steps) {
        const auto finding = detector.on_check(now += 2s, wall += 2s + step);
        EXPECT_EQ(finding.slept, std::nullopt) << step.count();
        EXPECT_EQ(finding.wall_step, found) << step.count();
    }
}

}  // namespace
}  // namespace mavlix::core
