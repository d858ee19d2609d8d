#include "runtime/stream_dir.h"

#include "host/files.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace mavlix::runtime {
namespace {

TEST(StreamDir, IsScannedForSegmentsAndClearedOfFootageOnly) {
    const test::ScratchDir root;
    const auto directory = stream_dir(root.path(), 9001);
    EXPECT_EQ(scan_hls_dir(directory), std::nullopt);

    for (const auto* name : {"playlist.m3u8", "segments.txt", "merged_a.ts", "notes.txt", "segment_1.ts",
                             "segment_2.ts", "segment_3.ts.tmp"})
        ASSERT_TRUE(host::write_file(directory / name, "x"));
    const auto recent = testing::Optional(testing::Gt(wall_now() - 1min));
    EXPECT_THAT(scan_hls_dir(directory).value(), testing::ElementsAre(recent, recent));

    std::filesystem::last_write_time(directory / "segment_1.ts", std::chrono::file_clock::now() + 1h);
    EXPECT_EQ(newest_ts_file(directory), directory / "segment_1.ts");

    prepare_stream_dir(directory, {});
    EXPECT_THAT(host::walk_files(directory), testing::ElementsAre(directory / "notes.txt"));
}

}  // namespace
}  // namespace mavlix::runtime
