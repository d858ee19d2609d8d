/*
 * Runs installers that lie beside the test program and checks three outcomes: stopped at the
 * limit, finished in time, and not there to be started.
 */
#include "host/installer.h"

#include "host/program.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::host {
namespace {

Task<Result<>> run_beside_this(std::string program, std::vector<std::string> arguments, Duration limit) {
    return run_installer(executable_path()->parent_path() / program, std::move(arguments), limit);
}

TEST(Installer, IsEndedAndFailsOnceItsLimitHasPassed) {
    const auto started = monotonic_now();
    EXPECT_EQ(test::run(run_beside_this(HANGING_INSTALLER, {}, 500ms)).error(),
              "the installer did not finish within 0.5 s");
    // Ten seconds is twenty times the limit, which leaves a busy machine room to end the process.
    EXPECT_LT(monotonic_now() - started, 10s);

    // This program, told to run no test, finishes at once.
    const auto self = executable_path()->filename().string();
    EXPECT_EQ(test::run(run_beside_this(self, {"--gtest_filter=NoSuchTest.AtAll"}, 60s)), Result<>{});
    EXPECT_EQ(test::run(run_installer(executable_path()->parent_path() / "no such installer", {}, 60s)).has_value(),
              false);
}

}  // namespace
}  // namespace mavlix::host
