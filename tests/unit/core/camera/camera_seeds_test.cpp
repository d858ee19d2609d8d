#include "core/camera/camera_seeds.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(CameraSeeds, StepsTheStateByTheirOwnRuleAndWrapAround) {
    CameraSeeds from_zero{0};
    EXPECT_EQ(from_zero.next(), 1442695040888963407ULL);
    EXPECT_EQ(from_zero.next(), 1876011003808476466ULL);
    EXPECT_EQ(from_zero.next(), 11166244414315200793ULL);

    // A start from the wall clock in milliseconds, as the runtime takes it.
    EXPECT_EQ(CameraSeeds{1'700'000'000'000}.next(), 10904763475306924367ULL);
}

}  // namespace
}  // namespace mavlix::core
