// With the real ffmpeg, on a small buffer that it recorded.
#include "media/clip/merge.h"

#include "base/text.h"
#include "core/argv/clip_steps.h"
#include "core/stream/picture_times.h"
#include "host/files.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::media {
namespace {

namespace fs = std::filesystem;
using core::AudioAnswer;
using testing::StartsWith;

// Splits at spaces with no quoting, so an argument that may hold a space, such as a path, has to
// be added as an element of its own.
core::argv::Arguments words(std::string_view text) {
    const auto pieces = split(text, ' ');
    return {pieces.begin(), pieces.end()};
}

// Each test records segments into `request.hls_dir`, dates them with `finish`, places the press
// and then calls `merge`. The files' modification times tell when footage was recorded, so a
// recording made in a moment can pass for one made in real time, and `recorded_until` is the
// instant from which the tests reckon.
class Merge : public testing::Test {
protected:
    /// Three segments of 5 s without sound, the last of which was finished at `recorded_until`.
    void record() {
        fs::create_directories(request.hls_dir);
        // At 10 pictures a second, `-g 10` gives a key frame each second. HLS segments are cut at
        // key frames, so the 15 s fall into exactly three segments of 5 s.
        const auto args = core::argv::concat({
            words("-f lavfi -i testsrc=size=64x36:rate=10 -t 15 -c:v libx264 -preset ultrafast -g 10 -hls_time 5"),
            {(request.hls_dir / "playlist.m3u8").string()},
        });
        ASSERT_EQ(test::run(ffmpeg.run_ffmpeg(args, 30s)), Result<>{});
        finish(3, 5s);
    }

    /// Dates the segments as if each had been written when its footage ended.
    void finish(int segments, Duration length) {
        std::vector<std::string> names;
        // These are the names ffmpeg gives by default to the segments of playlist.m3u8, counted
        // from 0.
        for (int i = 0; i < segments; ++i) names.push_back(fmt::format("playlist{}.ts", i));
        finish(names, length);
    }

    void finish(std::span<const std::string> names, Duration length) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Names must come oldest first. Three segments of 5 s get ages of 10 s, 5 s and 0 s,
            // so the last one ends at `recorded_until`. The count is made signed before it
            // multiplies the duration.
            const auto age = static_cast<int>(names.size() - 1 - i) * length;
            fs::last_write_time(request.hls_dir / names[i], std::chrono::file_clock::from_sys(recorded_until - age));
        }
    }

    /// `seconds` in segments of 2 s, recorded as a camera's stream is: its G.711 made AAC, in MPEG-TS, here at the
    /// camera's 8 kHz. The sound of a segment may then begin up to a frame of 128 ms before its first picture, and a
    /// recorder that starts between key frames has sound `picture_delay` before its first picture. Gives the segments'
    /// names.
    std::vector<std::string> record_camera(const std::string& name, int seconds, std::string_view picture_delay) {
        fs::create_directories(request.hls_dir);
        const auto source = (scratch / name).string() + ".ts";
        // `-itsoffset` applies to the input that follows it, here the picture, so the sound still
        // starts at 0. At 25 pictures a second, `-g 50` puts a key frame every 2 s, where the
        // recorder can cut.
        const auto camera = core::argv::concat({
            {"-itsoffset", std::string{picture_delay}},
            words("-f lavfi -i testsrc=size=64x36:rate=25 -f lavfi -i sine=sample_rate=8000"),
            {"-t", std::to_string(seconds)},
            words("-c:v libx264 -preset ultrafast -g 50 -c:a aac -f mpegts -y"),
            {source},
        });
        EXPECT_EQ(test::run(ffmpeg.run_ffmpeg(camera, 30s)), Result<>{});
        // The recorder copies the streams, so it can cut only where the camera put key frames.
        // `-hls_list_size 0` keeps all segments in the playlist; by default ffmpeg lists just the
        // last five, too few for 15 s in segments of 2 s.
        const auto recorder = core::argv::concat({
            {"-i", source},
            words("-c copy -hls_time 2 -hls_list_size 0 -hls_segment_filename"),
            {(request.hls_dir / (name + "%d.ts")).string(), (request.hls_dir / (name + ".m3u8")).string()},
        });
        EXPECT_EQ(test::run(ffmpeg.run_ffmpeg(recorder, 30s)), Result<>{});
        std::vector<std::string> names;
        // The names are read back from the playlist, in recorded order, because the number of
        // segments depends on where ffmpeg cut. An unreadable playlist gives an empty list.
        for (auto& segment : core::parse_playlist(host::read_file(request.hls_dir / (name + ".m3u8")).value_or("")))
            names.push_back(std::move(segment.name));
        return names;
    }

    void record_with_sound() {
        finish(record_camera("playlist", 15, "0"), 2s);
        // Puts the end of the clip's window exactly at the end of the recording.
        request.press = recorded_until - core::clip_tail;
    }

    /// A file's video packets.
    std::ptrdiff_t pictures(const fs::path& file) {
        const auto report = scratch / "pictures.crc";
        EXPECT_EQ(test::run(ffmpeg.run_ffmpeg(core::argv::frame_check_args(file, report), 30s)), Result<>{});
        const auto text = host::read_file(report).value_or("");
        // Each packet's line in the report begins with its stream's index, and the picture is
        // stream 0; sound packets and header lines begin otherwise.
        return std::ranges::count_if(split_lines(text), [](auto line) { return line.starts_with("0,"); });
    }

    Result<core::MergedFootage> merge() { return test::run(merge_segments(ffmpeg, request)); }

    // Counts the merged result as well as any files left over from making it: 1 after a success
    // means the result alone, 0 after a failure means nothing remained.
    std::ptrdiff_t work_files() const {
        return std::ranges::count_if(host::list_directory(request.hls_dir), [](const auto& entry) {
            return entry.path().filename().string().starts_with("merged");
        });
    }

    test::ScratchDir scratch;
    FfmpegRunner ffmpeg{"ffmpeg"};
    // Must stay declared after `scratch` and before `request`, whose initializer uses both;
    // members are initialized in the order of declaration.
    WallTime recorded_until = wall_now();
    // The apostrophe in the folder's name has to survive any quoting on the way to ffmpeg. The
    // press is set so that the clip's window ends 2 s before the recording does.
    MergeRequest request{scratch / "court's", scratch / "court's" / "merged_a.ts",
                         recorded_until - 2s - core::clip_tail, 300ms, [] { return Result<>{}; }};
};

TEST_F(Merge, GivesFootageThatTakesCommentaryThoughTheCameraIsSilent) {
    record();
    const auto footage = merge().value();
    EXPECT_FALSE(footage.truncated);
    EXPECT_EQ(footage.footage_audio, AudioAnswer::HasNone);
    EXPECT_EQ(footage.video_span, (core::FileRange{0s, 15s}));
    // The window ends 2 s before the end of the 15 s recorded, so the clip takes the first 13 s.
    // That the footage begins later than the window does not count as truncated.
    EXPECT_EQ(core::place_clip(footage), (core::FileRange{0s, 13s}));
    EXPECT_EQ(work_files(), 1);

    // Silence for the clip's 13 s: 8000 samples a second of 2 bytes each, 208,000 bytes in all.
    ASSERT_TRUE(host::write_file(scratch / "mic.pcm", std::string(13 * 8000 * 2, '\0')));
    const auto args = core::argv::clip_encode_args({.input = request.merged_path,
                                                    .output = scratch / "clip.mp4",
                                                    .cut = core::place_clip(footage),
                                                    .mic_source = scratch / "mic.pcm",
                                                    .mic_rate = 8000});
    EXPECT_EQ(test::run(ffmpeg.run_ffmpeg(args, 30s)), Result<>{});
    EXPECT_EQ(test::run(ffmpeg.probe_audio(scratch / "clip.mp4")), AudioAnswer::HasAudio);
}

TEST_F(Merge, JoinsARecordingEndToEndThoughItsSoundRunsPastItsPicture) {
    const struct {
        const char* folder;
        bool end_to_end;
    } cases[]{{"court's", true}, {"court|s", false}};  // A '|' would split the joined recording's address.
    for (const auto& [folder, end_to_end] : cases) {
        SCOPED_TRACE(folder);
        request.hls_dir = scratch / folder;
        request.merged_path = request.hls_dir / "merged_a.ts";
        record_with_sound();
        const auto merged = merge();
        ASSERT_TRUE(merged) << merged.error();
        const auto& footage = *merged;
        EXPECT_EQ(footage.footage_audio, AudioAnswer::HasAudio);
        ASSERT_TRUE(footage.video_span);
        // Both folders must merge, but only the first gives exactly 15 s of picture. The
        // comparison is made inside the check so that one line serves both rows.
        EXPECT_EQ(footage.video_span->duration == 15s, end_to_end) << footage.video_span->duration;
    }
}

TEST_F(Merge, ReadsWhenEachSegmentsFirstPicturesAreDue) {
    for (const auto& name : record_camera("playlist", 7, "0")) {
        const auto segment = host::read_file(request.hls_dir / name).value();
        // Pictures at 25 a second are 40 ms apart. The same pair is expected of each segment, so
        // the times cannot depend on how far into the recording the segment lies.
        EXPECT_EQ(core::opening_pictures(segment, true), (core::OpeningPictures{{40ms, 80ms}})) << name;
    }
}

TEST_F(Merge, AClipAcrossARestartShowsEachPictureOnce) {
    auto names = record_camera("first", 6, "0");
    const auto restarted = record_camera("second", 6, "0.8");
    // Each recording wrote a playlist of its own. This one lists both with a discontinuity between
    // them, as after a restart, and replaces the one in the folder.
    std::string playlist;
    for (const auto& name : names) playlist += "#EXTINF:2.0,\n" + name + "\n";
    playlist += "#EXT-X-DISCONTINUITY\n";
    for (const auto& name : restarted) playlist += "#EXTINF:2.0,\n" + name + "\n";
    ASSERT_TRUE(host::write_file(request.hls_dir / "playlist.m3u8", playlist));
    // The second recording is dated after the first, so that the six recorded seconds of each
    // follow one another without a gap.
    names.insert(names.end(), restarted.begin(), restarted.end());
    finish(names, 2s);
    request.press = recorded_until - core::clip_tail;

    ASSERT_TRUE(merge());
    const auto clip = scratch / "clip.mp4";
    // The cut is longer than the 12 s of footage, so it drops no picture itself and the two counts
    // can be compared.
    const auto args = core::argv::clip_encode_args(
        {.input = request.merged_path, .output = clip, .cut = {0s, 20s}, .mic_rate = 8000});
    ASSERT_EQ(test::run(ffmpeg.run_ffmpeg(args, 30s)), Result<>{});
    // The restarted recorder's first 0.8 s is sound alone.
    EXPECT_EQ(pictures(request.merged_path), 12 * 25 - 20);
    EXPECT_EQ(pictures(clip), pictures(request.merged_path));
}

TEST_F(Merge, SettlesForWhatThereIsWhenTheRecorderHasStopped) {
    record();
    // The window now ends 4 s after the last footage, so the merge has to give a shorter clip
    // instead of failing.
    request.press = recorded_until + 4s - core::clip_tail;
    const auto footage = merge().value();
    EXPECT_TRUE(footage.truncated);
    // The last argument lies 2.5 s after the footage's end, which is where the -2.50 s in the
    // message comes from.
    EXPECT_EQ(core::segment_range(9001, footage, core::place_clip(footage), recorded_until + 2500ms).back().text,
              "[RtspStream 9001] Clip ends early: the footage reached only -2.50 s from the press");
}

TEST_F(Merge, RefusesFootageThatLiesWhollyOutsideTheWindow) {
    record();
    // Both windows just touch the recording: the first begins at the instant it ends, the second
    // ends at the instant it begins, 15 s earlier. Touching is not enough to give a clip.
    for (const auto window_end : {recorded_until + core::clip_length, recorded_until - 15s}) {
        request.press = window_end - core::clip_tail;
        const auto footage = merge();
        EXPECT_EQ(footage ? "merged" : footage.error(), "Nothing was recorded around the press");
    }
}

TEST_F(Merge, SaysWhyItFailedAndLeavesNothingBehind) {
    EXPECT_EQ(merge().error(), "HLS playlist not found");

    // One listed segment does not exist and the other is empty. Both are passed over, so the error
    // is about segments and not about ffmpeg.
    ASSERT_TRUE(host::write_file(request.hls_dir / "playlist.m3u8", "missing.ts\nbroken.ts\n"));
    ASSERT_TRUE(host::write_file(request.hls_dir / "broken.ts", ""));
    EXPECT_EQ(merge().error(), "No HLS segments found");

    // A single byte is enough for the segment to be taken, so this time ffmpeg is run on it and
    // fails.
    ASSERT_TRUE(host::write_file(request.hls_dir / "broken.ts", "G"));
    // Undated, it is taken to hold the 2 s before it was written.
    fs::last_write_time(request.hls_dir / "broken.ts", std::chrono::file_clock::from_sys(recorded_until - 1s));
    EXPECT_THAT(merge().error(), StartsWith("ffmpeg merge exited with code Some("));
    EXPECT_EQ(test::run(ffmpeg.probe_audio(request.hls_dir / "broken.ts")), AudioAnswer::Unreadable);

    record();
    // The recording is good by now, so the failure comes from the check alone, and its message is
    // handed on unchanged.
    request.check_buffer = [] { return Result<>{fail("wiped")}; };
    EXPECT_EQ(merge().error(), "wiped");
    EXPECT_EQ(work_files(), 0);
}

TEST(FfmpegRunner, KillsARunThatOutlastsItsLimit) {
    int running = 0;
    // The first callback counts a process that starts, the second one that ends, so 0 after the
    // run means that the killed process was also reported as ended.
    const FfmpegRunner ffmpeg{"ffmpeg", {[&](auto) { ++running; }, [&](auto, auto) { --running; }}};
    // `anullsrc` has no end and `-re` reads it at its natural speed, so the run cannot finish
    // before the limit.
    EXPECT_EQ(test::run(ffmpeg.run_ffmpeg(words("-re -f lavfi -i anullsrc -f null -"), 1s)).error(),
              "timed out after 1 seconds");
    EXPECT_EQ(running, 0);
}

}  // namespace
}  // namespace mavlix::media
