#include "host/installer.h"

#include "host/program.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

#include <thread>

namespace mavlix::host {
namespace {

// The installer of the test below: this program, told to run just this.
TEST(InstallerStandIn, DISABLED_NeverFinishes) { std::this_thread::sleep_for(1h); }

Task<Result<>> run_stand_in(std::string test, Duration limit) {
    return run_installer(*executable_path(),
                         {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test, "--gtest_brief=1"}, limit);
}

TEST(Installer, IsEndedAndFailsOnceItsLimitHasPassed) {
    const auto started = monotonic_now();
    EXPECT_EQ(test::run(run_stand_in("InstallerStandIn.DISABLED_NeverFinishes", 500ms)).error(),
              "the installer did not finish within 0.5 s");
    EXPECT_LT(monotonic_now() - started, 10s);

    EXPECT_EQ(test::run(run_stand_in("NoSuchTest.AtAll", 60s)), Result<>{});
    EXPECT_EQ(test::run(run_installer(executable_path()->parent_path() / "no such installer", {}, 60s)).has_value(),
              false);
}

}  // namespace
}  // namespace mavlix::host
