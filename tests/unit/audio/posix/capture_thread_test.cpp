#include "audio/capture.h"

#include "support/no_threads.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mavlix::audio {
namespace {

void start_a_capture_without_a_thread() {
    test::scheduler();
    test::refuse_every_thread();
    const auto capture = test::run(start_capture("Commentary", [](std::span<const float>) {}));
    std::_Exit(!capture && !capture.error().empty() ? 0 : 1);
}

// The microphone's task takes the failure as that of any open, and tries again later.
TEST(CaptureDeathTest, AMachineOutOfThreadsFailsTheOpenWithTheSystemsReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_a_capture_without_a_thread(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mavlix::audio
