#include "app/instance/tray_thread.h"

#include "support/captured_log.h"
#include "support/no_threads.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace mavlix::app {
namespace {

void start_a_tray_without_a_thread() {
    const auto strand = test::scheduler().make_strand();
    const test::CapturedLog log;
    auto commands = make_channel<link::Command>(unbounded);
    test::refuse_every_thread();
    const TrayThread tray{[](const auto&...) { std::_Exit(2); }, strand, log.logger(), commands.sender};
    const auto lines = log.lines();
    std::_Exit(lines.size() == 1 && lines[0].starts_with("[Tray] unavailable: ") ? 0 : 1);
}

TEST(TrayThreadDeathTest, TheServiceGoesOnWithoutAnIconWhenNoThreadCanBeHad) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_a_tray_without_a_thread(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mavlix::app
