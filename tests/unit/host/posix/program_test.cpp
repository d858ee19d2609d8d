/*
 * Checks the bounded wait on a launched program: one that outlasts the limit is ended, one that
 * ends in time gives its exit code.
 */
#include "host/program.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

namespace mavlix::host {
namespace {

using namespace std::chrono_literals;

TEST(LaunchedProgram, AWaitThatIsBoundedEndsAProgramThatOutlastsItAndGivesAnotherItsCode) {
    const auto held = LaunchedProgram::launch("sleep", std::vector<std::string>{"60"}).value();
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = held.wait_at_most(200ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "it had not ended after 200 ms");
    // Signal 0 sends nothing and just asks whether the process exists. One that has ended but was
    // not reaped still exists, so it must have been reaped too.
    EXPECT_NE(::kill(static_cast<pid_t>(held.id()), 0), 0) << "it is still there";

    const auto quick = LaunchedProgram::launch("sh", std::vector<std::string>{"-c", "exit 3"}).value();
    EXPECT_EQ(quick.wait_at_most(10s), 3U);
}

}  // namespace
}  // namespace mavlix::host
