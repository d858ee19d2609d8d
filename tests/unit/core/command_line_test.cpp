#include "core/command_line.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using ::testing::ElementsAre;

TEST(CommandLine, FlagsDoNotPileUpOverRestarts) {
    const CommandLine line{{"--relaunch", "--dev", "--relaunch", "--via-launch-services", "--UI"}};
    EXPECT_THAT(line.relaunch_args(), ElementsAre("--dev", "--UI", "--relaunch"));
    EXPECT_EQ(line.describe(), ", relaunch via LaunchServices");
    EXPECT_FALSE(line.ui());
}

}  // namespace
}  // namespace mavlix::core
