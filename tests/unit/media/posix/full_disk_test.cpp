/*
 * Checks the error text of a failed ffmpeg run, first with the real program writing to a full
 * device, then with scripts that print prepared stderr lines and exit with 1. The text must hold
 * the lines that explain the failure, not the banner that comes before them.
 */
#include "media/clip/ffmpeg_step.h"
#include "support/scratch_dir.h"
#include "support/script.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::media {
namespace {

TEST(FfmpegStep, FailsWhenTheDiskHadNoRoomForTheEndOfItsOutput) {
    // So short that ffmpeg writes nothing until it closes the file.
    const core::argv::Arguments args{"-f", "lavfi", "-i", "testsrc=duration=0.1", "-f", "mpegts", "-y", "/dev/full"};
    // Linux lets /dev/full be opened but fails each write to it with ENOSPC, so the run starts
    // normally and the error comes with the output.
    const auto outcome = test::run(FfmpegRunner{"ffmpeg"}.run_ffmpeg(args, 30s));
    ASSERT_FALSE(outcome);
    EXPECT_THAT(outcome.error(), testing::HasSubstr("No space left on device"));
    EXPECT_THAT(outcome.error(), testing::Not(testing::HasSubstr("configuration:")));
}

TEST(FfmpegStep, TellsTheLastLinesOfAFailureWithoutTheBannerTheStreamsOrTheCounts) {
    const std::vector<std::string> banner{
        "ffmpeg version 7.1.5 Copyright (c) 2000-2026 the FFmpeg developers", "  built with gcc 14 (Debian 14.2.0-19)",
        "  configuration: --prefix=/usr --enable-gpl", "  libavutil      59. 39.100 / 59. 39.100",
        "  libswresample   5.  3.100 /  5.  3.100"};
    const auto numbered = [](int count) {
        std::vector<std::string> lines;
        for (int line = 1; line <= count; ++line) lines.push_back(fmt::format("line {}", line));
        return lines;
    };
    // Surrounds the lines with what ffmpeg prints about its input, its progress and its final
    // sizes. The progress and size lines are to be left out in both rows that use this.
    const auto streams_then = [](std::vector<std::string> lines) {
        lines.insert(lines.begin(), {"Input #0, concat, from 'list.txt':", "Press [q] to stop, [?] for help",
                                     "frame=    1 fps=0.0 q=-1.0 size=       0kB time=00:00:00.12"});
        lines.push_back("video:172kB audio:38kB subtitle:0kB other streams:0kB muxing overhead: 23.5%");
        return lines;
    };
    const struct {
        std::vector<std::string> after_banner;
        std::string_view told;
    } cases[]{
        {numbered(2), "line 1\nline 2"},
        {numbered(14), "line 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\nline 13\nline 14"},
        {streams_then(numbered(2)), "line 1\nline 2"},
        {streams_then({}), "Input #0, concat, from 'list.txt':\nPress [q] to stop, [?] for help"},
    };
    for (int row = 0; const auto& [after_banner, told] : cases) {
        SCOPED_TRACE(row++);
        const test::ScratchDir folder;
        // The shell expands what stands between double quotes, so a test line with a `$`, a
        // backquote or a double quote would not be printed as written.
        std::string script;
        for (const auto& lines : {banner, after_banner})
            for (const auto& line : lines) script += fmt::format("echo \"{}\" >&2\n", line);
        const auto ffmpeg = test::write_script(folder / "ffmpeg", script + "exit 1\n");

        const auto outcome = test::run(FfmpegRunner{ffmpeg}.run_ffmpeg({}, 30s));
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), fmt::format("exited with code Some(1): {}", told));
    }
}

}  // namespace
}  // namespace mavlix::media
