/*
 * Checks how paths are classified and shortened by their text, and how the resource folder is
 * chosen by what exists on disk.
 */
#include "host/paths.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace mavlix::host::paths {
namespace {

TEST(Paths, FindsResourcesOfAnInstallationOrBesideTheProgram) {
    const test::ScratchDir root;
    // Without the installed folder the program's own folder serves; creating it below changes the
    // answer for the same path.
    EXPECT_EQ(resource_root(root / "bin/mavlix"), root / "bin");
    std::filesystem::create_directories(root / "lib/mav-lix-ririzid");
    EXPECT_EQ(resource_root(root / "bin/mavlix"), root / "lib/mav-lix-ririzid");
    EXPECT_EQ(resource_root("mavlix"), std::nullopt);
}

TEST(Paths, RecognisesBundlesAndBuildFoldersExactly) {
    EXPECT_EQ(app_bundle_of("/x/A.app/Contents/MacOS/a"), "/x/A.app");
    EXPECT_EQ(app_bundle_of("/x/A.APP/Contents/MacOS/a"), std::nullopt);
    EXPECT_TRUE(is_dev_build_path(R"(D:\station\target\release\mavlix.exe)"));
    // Folder names must match whole and in case: debugger and mytarget only contain the words.
    for (const auto* path : {"/x/Target/Debug/a", "/x/target/debugger/a", "/mytarget/debug/a"})
        EXPECT_FALSE(is_dev_build_path(path)) << path;
}

TEST(Paths, ShortensOnlyWhatLiesUnderTheBase) {
    EXPECT_EQ(display_path("/home/club/mavlix", "/home/club"), "~/mavlix");
    // A shared prefix is not enough: the base must end where a folder name ends.
    EXPECT_EQ(display_path("/home/clubhouse/mavlix", "/home/club"), "/home/clubhouse/mavlix");
    EXPECT_EQ(display_path("/home/club/mavlix", ""), "/home/club/mavlix");
}

}  // namespace
}  // namespace mavlix::host::paths
