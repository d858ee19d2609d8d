/*
 * Checks that walking and measuring a tree leave out what its links point to. A linked folder and
 * a linked file stand beside one real file of 3 bytes, so a followed link would add the other
 * file's 5.
 */
#include "host/files.h"

#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace mavlix::host {
namespace {

TEST(Files, WalksATreeWithoutFollowingLinks) {
    const test::ScratchDir dir;
    ASSERT_TRUE(write_file(dir / "tree/a/b", "123"));
    ASSERT_TRUE(write_file(dir / "elsewhere/c", "12345"));
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "tree/folder");
    std::filesystem::create_symlink(dir / "elsewhere/c", dir / "tree/file");

    EXPECT_THAT(walk_files(dir / "tree"), ::testing::ElementsAre(dir / "tree/a/b"));
    EXPECT_EQ(dir_size(dir / "tree"), 3);
    EXPECT_EQ(dir_size(dir / "missing"), 0);
}

}  // namespace
}  // namespace mavlix::host
