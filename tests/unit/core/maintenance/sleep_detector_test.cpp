#include "core/maintenance/sleep_detector.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(SleepDetector, TakesOnlyALongJumpForwardForSleep) {
    const std::pair<Duration, std::optional<Duration>> steps[]{
        {17s, std::nullopt}, {17'001ms, 15'001ms}, {2s, std::nullopt}, {-1h, std::nullopt}, {602s, 10min}};
    WallTime now = from_unix_ms(1'700'000'000'000);
    SleepDetector detector{now};
    for (const auto& [gap, slept] : steps) EXPECT_EQ(detector.on_check(now += gap), slept) << gap.count();
}

}  // namespace
}  // namespace mavlix::core
