#include "app/update/install_location.h"

#include "support/captured_log.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

constexpr auto refusal = "[Install] A move to Applications is already under way";

Task<> wait_for_the_move() {
    while (move_to_applications_under_way()) co_await sleep_for(1ms);
}

/// Two at once, as a double click sends them, and one after the first has ended.
Task<> ask_three_times(Logger log) {
    const auto strand = co_await this_strand;
    start_move_to_applications(strand, log);
    start_move_to_applications(strand, log);
    co_await wait_for_the_move();
    start_move_to_applications(strand, log);
    co_await wait_for_the_move();
}

TEST(MoveToApplications, IsRefusedOnlyWhileAnotherIsUnderWay) {
    test::CapturedLog log;
    test::run(ask_three_times(log.logger()));
    EXPECT_THAT(log.lines(), testing::ElementsAre(refusal));
}

}  // namespace
}  // namespace mavlix::app
