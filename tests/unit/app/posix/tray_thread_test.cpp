#include "app/instance/tray_thread.h"

#include "support/captured_log.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

#include <pthread.h>

#include <cstdlib>

namespace mavlix::app {
namespace {

/// From now on no thread can be had: no system gives a stack of a petabyte.
void refuse_every_thread() {
    pthread_attr_t huge_stack;
    pthread_attr_init(&huge_stack);
    pthread_attr_setstacksize(&huge_stack, std::size_t{1} << 50);
    pthread_setattr_default_np(&huge_stack);
    pthread_attr_destroy(&huge_stack);
}

void start_a_tray_without_a_thread() {
    const auto strand = test::scheduler().make_strand();
    const test::CapturedLog log;
    auto commands = make_channel<link::Command>(unbounded);
    refuse_every_thread();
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
