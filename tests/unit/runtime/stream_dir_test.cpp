/*
 * Lays out stream folders by hand in a scratch directory, sets the file times, and checks which
 * files and folders the functions find, clear or rename. The second test follows a start of the
 * station: spare_buffers renames the stream folders that stored presses still need and removes old
 * spared ones, then find_spared_cut and spared_buffer look in what is left.
 */
#include "runtime/stream_dir.h"

#include "host/files.h"
#include "support/scratch_dir.h"

#include <fmt/core.h>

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
    // Two matches for seven files: segment_1.ts and segment_2.ts count, while the merged file and
    // the one ending in .tmp do not.
    const auto recent =
        testing::Field(&core::ScannedSegment::written, testing::Optional(testing::Gt(wall_now() - 1min)));
    EXPECT_THAT(scan_hls_dir(directory).value(), testing::ElementsAre(recent, recent));

    // Dated an hour ahead, so that it beats segment_2.ts, which was written after it.
    std::filesystem::last_write_time(directory / "segment_1.ts", std::chrono::file_clock::now() + 1h);
    EXPECT_EQ(newest_ts_file(directory), directory / "segment_1.ts");

    prepare_stream_dir(directory, {});
    EXPECT_THAT(host::walk_files(directory), testing::ElementsAre(directory / "notes.txt"));
}

TEST(StreamDir, ABufferIsSparedWhileAStoredPressNeedsItAndTheNewestThatHoldsThePressIsCutFrom) {
    const test::ScratchDir root;
    const auto now = wall_now();
    // The last segment is written at the given time and the others 5 s apart before it. For now -
    // 2s they end 17, 12, 7 and 2 s ago, so a press 3 s ago falls into the last one.
    const auto write_buffer = [&](const std::filesystem::path& folder, WallTime last) {
        for (int segment = 0; segment < 4; ++segment) {
            const auto file = folder / fmt::format("segment_{}.ts", segment);
            ASSERT_TRUE(host::write_file(file, "G"));
            std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(last - (3 - segment) * 5s));
        }
    };
    write_buffer(stream_dir(root.path(), 9001), now - 2s);         // holds the press
    write_buffer(stream_dir(root.path(), 9002), now - 10min);      // long before it
    write_buffer(root / "spared-9001-1000000000000", now - 1min);  // spared at an earlier start, now needed by none
    write_buffer(root / "spared-9002-1000000000000", now - 3s);    // holds the press too
    write_buffer(stream_dir(root.path(), 9003), now - 10min);      // its segments are gone, but not what was merged
    ASSERT_TRUE(host::write_file(stream_dir(root.path(), 9003) / "merged_k.ts", "G"));

    const core::CutOutput kept{"merged_k.ts", "merged_k.pcm", {1s, 40s}, core::AudioAnswer::HasAudio};
    // The second press is older than any segment here, but its cut names merged_k.ts, which is
    // reason enough to keep the folder of 9003.
    const core::StoredPress presses[]{{.press = now - 3s}, {.press = now - 1h, .cut = kept}};
    // The time passed in becomes the end of the new folder names, in milliseconds.
    spare_buffers(root.path(), presses, from_unix_ms(2'000'000'000'000));
    std::vector<std::string> left;
    for (const auto& entry : host::list_directory(root.path())) left.push_back(entry.path().filename().string());
    std::ranges::sort(left);
    EXPECT_THAT(left, testing::ElementsAre("spared-9001-2000000000000", "spared-9002-1000000000000",
                                           "spared-9003-2000000000000", "stream-9002"));
    auto found = kept;
    found.merged_path = root / "spared-9003-2000000000000" / "merged_k.ts";
    found.commentary_path.reset();  // never written
    EXPECT_EQ(find_spared_cut(root.path(), 9003, kept), found);
    EXPECT_EQ(find_spared_cut(root.path(), 9001, kept), std::nullopt);

    EXPECT_EQ(spared_buffer(root.path(), 9001, now - 3s), root / "spared-9001-2000000000000");
    // An hour ago lies before the first segment of 9001, and the segments of 9003 ended ten
    // minutes ago, before the press. Being spared is therefore not enough for a folder to be cut
    // from.
    EXPECT_EQ(spared_buffer(root.path(), 9001, now - 1h), std::nullopt);
    EXPECT_EQ(spared_buffer(root.path(), 9003, now - 3s), std::nullopt);
}

}  // namespace
}  // namespace mavlix::runtime
