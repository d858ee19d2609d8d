#include "app/microphones/mic_task.h"

#include "support/captured_log.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

TEST(MicTask, OneThatCannotOpenAtTheStartIsForgottenAtOnce) {
    const test::CapturedLog log;
    auto mic = std::make_shared<audio::MicShared>(core::MicSettings{.label = "Nowhere Mic 7"});
    int forgotten = 0;
    test::run(mic_task(mic, 9001, log.logger(), [&forgotten] { ++forgotten; }));

    EXPECT_EQ(forgotten, 1);
    EXPECT_THAT(log.lines(), testing::ElementsAre(R"([Microphone Runtime] port=9001 status=unavailable )"
                                                  R"(reason="Nowhere Mic 7 is not connected")"));
}

}  // namespace
}  // namespace mavlix::app
