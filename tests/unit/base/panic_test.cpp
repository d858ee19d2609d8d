#include "base/panic.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>

namespace mavlix {
namespace {

void install_hook_to_stderr() {
    install_panic_hook("window", [](std::string_view report) {
        std::fputs(("hooked: " + std::string{report} + '\n').c_str(), stderr);
    });
}

class PanicDeathTest : public ::testing::Test {
    // Other tests leave threads behind, which a plain fork would not survive.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(Panic, ReportsOnOneRedactedLine) {
    EXPECT_EQ(panic_report_text("main", "tray", "a.cpp:1:2", " first\nrtsp://u:secret@cam \n"),
              "Uncaught Exception in main process: panic in thread 'tray' at a.cpp:1:2:  first | rtsp://u:****@cam");
}

TEST_F(PanicDeathTest, AThreadsPanicReachesTheHookAndSparesTheProcess) {
    const auto throw_in_thread = [] {
        install_hook_to_stderr();
        start_thread("mic", [] { throw 7; }).join();
        std::_Exit(0);
    };
    EXPECT_EXIT(throw_in_thread(), ::testing::ExitedWithCode(0),
                "hooked: Uncaught Exception in window process: panic in thread 'mic' at .*panic_test.cpp.*no message");
}

TEST_F(PanicDeathTest, TerminateReachesTheHook) {
    const auto terminate = [] {
        install_hook_to_stderr();
        std::terminate();
    };
    EXPECT_DEATH(terminate(), "hooked: .* panic in thread 'main'");
}

}  // namespace
}  // namespace mavlix
