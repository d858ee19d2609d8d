/*
 * Installs over an executable twice, once with the package present and once with it absent, and
 * checks what is left on disk. The new build takes the executable's place, and the old one is kept
 * under the path that previous_build gives.
 */
#include "host/files.h"
#include "host/installer.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mavlix::host {
namespace {

using testing::EndsWith;

TEST(PackageInstall, ReplacesTheExecutableKeepingThePreviousOrSaysWhyNot) {
    const test::ScratchDir dir;
    const auto executable = dir / "mavlix";
    ASSERT_TRUE(write_file(executable, "old build"));
    ASSERT_TRUE(write_file(dir / "package", "new build"));

    ASSERT_EQ(test::run(install_package(dir / "package", executable, 1s)), Result<>{});
    EXPECT_EQ(read_file(executable).value_or(""), "new build");
    EXPECT_EQ(read_file(previous_build(executable)).value_or(""), "old build");

    // The cleaning up after the failure must not speak for it.
    const auto failed = test::run(install_package(dir / "no such package", executable, 1s));
    ASSERT_FALSE(failed);
    // The text must end with the reason for the missing package; what stands before it is left
    // open.
    EXPECT_THAT(failed.error(), EndsWith(std::make_error_code(std::errc::no_such_file_or_directory).message()));
    EXPECT_EQ(read_file(executable).value_or(""), "new build");
}

}  // namespace
}  // namespace mavlix::host
