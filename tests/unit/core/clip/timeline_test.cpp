#include "core/clip/cut_decision.h"
#include "core/clip/placement.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <array>
#include <map>
#include <ranges>

namespace mavlix::core {
namespace {

using testing::ElementsAre;

constexpr WallTime noon = from_unix_ms(1'798'286'400'000);  // 2026-12-26T12:00:00Z

std::vector<Duration> starts(const std::vector<TimelineEntry>& timeline) {
    std::vector<Duration> result;
    for (const auto& entry : timeline) result.push_back(entry.span.start - noon);
    return result;
}

/// Segments of 5 s from noon on, with a gap (by default an outage of a minute) before the one at `gap_before`.
std::vector<TimelineEntry> recording(int segments, int gap_before = 1000, Duration gap = 60s) {
    std::vector<TimelineEntry> timeline;
    for (int i = 0; i < segments; ++i)
        timeline.push_back({std::to_string(i), {noon + i * 5s + (i >= gap_before ? gap : 0s), 5s}});
    return timeline;
}

TEST(Timeline, EachRunKeepsThePlaylistsSpacingAndIsPinnedByItsPromptestFile) {
    const auto playlist = parse_playlist(R"(#EXTM3U
#EXTINF:5.000000,
#EXT-X-PROGRAM-DATE-TIME:2026-12-26T13:00:05.000+0100
a.ts
#EXTINF:4.9996,
#EXT-X-PROGRAM-DATE-TIME:2026-12-26T12:00:10.000+0000
b.ts
#EXT-X-DISCONTINUITY
#EXTINF:6,
#EXT-X-PROGRAM-DATE-TIME:2026-12-26T12:00:15.000+0000
restarted.ts
#EXTINF:5,
#EXT-X-PROGRAM-DATE-TIME:2026-12-26T12:02:00.000+0000
jumped.ts
gone.ts
#EXTINF:nan,
undated.ts
empty.ts
junk.ts
)");
    const std::vector<SegmentFile> files{
        {"b.ts", noon + 10'200ms, 'G'}, {"a.ts", noon + 5'900ms, 'G'},   {"restarted.ts", noon + 66s, 'G'},
        {"jumped.ts", noon + 75s, 'G'}, {"undated.ts", noon + 85s, 'G'}, {"empty.ts", noon + 90s, {}},
        {"junk.ts", noon + 95s, 'x'},
    };
    const auto timeline = plan_cut(playlist, files).entries;
    EXPECT_THAT(starts(timeline), ElementsAre(200ms, 5200ms, 60s, 70s, 83s));
    // Only a file that follows the one before it in the same recording joins it end to end.
    std::vector<bool> continues;
    for (const auto& entry : timeline) continues.push_back(entry.continues);
    EXPECT_THAT(continues, ElementsAre(false, true, false, true, false));
}

Timeline written_at(std::initializer_list<Duration> times) {
    std::vector<PlaylistSegment> playlist;
    std::vector<SegmentFile> files;
    for (const auto time : times) {
        const auto name = std::to_string(files.size());
        playlist.push_back({name, 5s, noon + std::ssize(files) * 5s});
        files.push_back({name, noon + time, 'G'});
    }
    return plan_cut(playlist, files);
}

TEST(Timeline, FilesThatStayLateMeanAStallButThoseThatCatchUpDoNot) {
    const auto starts_when_written_at = [](std::initializer_list<Duration> times, bool still_catching_up = false) {
        const auto timeline = written_at(times);
        EXPECT_EQ(timeline.catching_up, still_catching_up);
        return starts(timeline.entries);
    };
    EXPECT_THAT(starts_when_written_at({5s, 10s, 30s, 34s, 40s, 45s, 50s, 54s, 60s}),
                ElementsAre(0s, 5s, 24s, 29s, 34s, 39s, 44s, 49s, 54s));
    EXPECT_THAT(starts_when_written_at({5s, 22s, 22s, 22s}, true), ElementsAre(0s, 5s, 10s, 15s));
    EXPECT_THAT(starts_when_written_at({65s, 70s, 15s, 20s, 25s, 30s, 35s}),
                ElementsAre(0s, 5s, 10s, 15s, 20s, 25s, 30s))
        << "clock put back";
    // The station stood still, and what the camera held back comes faster than it plays.
    EXPECT_THAT(starts_when_written_at({5s, 10s, 300s, 301s, 302s, 303s}, true),
                ElementsAre(0s, 5s, 10s, 15s, 20s, 25s));
    EXPECT_THAT(starts_when_written_at({20s, 21s, 22s, 23s, 25s, 30s, 35s, 40s, 45s}),
                ElementsAre(0s, 5s, 10s, 15s, 20s, 25s, 30s, 35s, 40s))
        << "caught up";
    EXPECT_THAT(starts_when_written_at({5s, 10s, 300s, 301s, 302s, 307s, 312s, 317s, 322s, 327s}),
                ElementsAre(0s, 5s, 287s, 292s, 297s, 302s, 307s, 312s, 317s, 322s))
        << "the camera dropped what it could not send, and ffmpeg closed the hole";
}

TEST(Timeline, LeavesOutFootageThatQueuedUntilItCanBePlaced) {
    // Every file that was written before the station stood still has left the playlist: how late the footage is
    // shows only once the recorder has caught up.
    for (const auto& times : {std::initializer_list<Duration>{300s, 301s, 302s, 303s}, {20s, 21s, 22s, 23s, 25s}}) {
        const auto timeline = written_at(times);
        EXPECT_TRUE(timeline.catching_up);
        EXPECT_THAT(timeline.entries, testing::IsEmpty());
    }
}

/// What befell a camera's footage on its way to a recorder that cuts at 2 s, and how far apart its key frames were.
struct Way {
    std::vector<Duration> segments{2s};        ///< In turn: a camera that sends rarely or unevenly makes longer ones.
    Duration silent_at = 0s, silent_for = 0s;  ///< The camera sent nothing, and kept the connection.
    Duration stood_still_at = 0s, stood_still_for = 0s;  ///< The station, while the camera filmed on.
    double drain = 1;                                    ///< How much faster than it plays the queue came then.
    Duration burst = 0s;  ///< Of the queue that came ten times as fast first, as the network's buffers held it.
    Duration stepped_at = 0s, wall_step = 0s;  ///< The wall clock was set, by when the files came.
    Duration leapt_at = 0s, leap = 0s;         ///< The camera's timestamps, for good.
    Duration restarted_at = 0s;                ///< The recorder, losing 2 s.
    /// How far apart the camera sends the pictures of each file, in turn: a reader hands each picture on once the
    /// next begins to come.
    std::vector<Duration> pictures_apart{40ms};
};

/// One of a recorder's files, and when its footage was filmed and came.
struct Recorded {
    PlaylistSegment segment;
    Duration filmed_until, came_at;
    OpeningPictures opening;
};

std::vector<Recorded> recorded(const Way& way, Duration until) {
    const auto came_at = [&](Duration filmed) {
        const auto waited = filmed + 300ms;  // the way from the camera to the disk
        if (way.stood_still_for == 0s || filmed < way.stood_still_at) return waited;
        const auto went_on = way.stood_still_at + way.stood_still_for;
        const auto queued = filmed - way.stood_still_at;
        const auto drained =
            went_on + (queued < way.burst
                           ? queued / 10
                           : way.burst / 10 + std::chrono::round<Duration>((queued - way.burst) / way.drain));
        return std::max(waited, drained);
    };
    std::vector<Recorded> files;
    std::vector<Duration> pictures;  // when each was filmed
    std::vector<std::size_t> first_pictures;
    WallTime stamp = noon - 3s;  // a recorder dates its footage by when it started
    bool leapt = false;
    const auto segment_length = [&](std::size_t file, Duration filmed) {
        const auto length = way.segments[file % way.segments.size()];
        // The first key frame after the silence closes the file that was open.
        const bool silent = way.silent_for > 0s && filmed <= way.silent_at && way.silent_at < filmed + length;
        return length + (silent ? way.silent_for : 0s);
    };
    for (Duration filmed = 0s, length = segment_length(0, 0s); came_at(filmed) <= until + 20s;
         filmed += length, length = segment_length(files.size(), filmed)) {
        PlaylistSegment segment{fmt::format("segment_{:05}.ts", files.size()), length, stamp};
        if (way.restarted_at != 0s && filmed == way.restarted_at) {
            filmed += 2s;
            segment.discontinuity = true;
            segment.program_date_time = stamp = noon + filmed - 3s;
        }
        if (way.leap != 0s && !leapt && filmed + length > way.leapt_at) {
            leapt = true;
            // Forward, the file plays longer; back, ffmpeg holds its timestamps until they pass those it has sent,
            // and the file that was open takes in all that came meanwhile.
            if (way.leap > 0s)
                segment.duration = length + way.leap;
            else
                length += -way.leap;
        }
        stamp += *segment.duration;
        const auto apart = way.pictures_apart[files.size() % way.pictures_apart.size()];
        first_pictures.push_back(pictures.size());
        OpeningPictures opening;
        for (Duration picture = 0s; picture < length; picture += apart) {
            pictures.push_back(filmed + picture);
            if (picture > 0s && opening.later.size() < OpeningPictures::told) opening.later.push_back(picture);
        }
        files.push_back({std::move(segment), filmed + length, 0s, opening});
    }
    // A file comes as the second picture after the next file's first reaches the recorder, or as its recorder ends.
    for (std::size_t file = 0; file + 1 < files.size(); ++file) {
        const auto held = first_pictures[file + 1] + 2;
        const auto jitter = std::array{0ms, 250ms, -100ms, 150ms, -200ms}[file % 5];
        if (held >= pictures.size()) break;
        const auto last = files[file + 1].segment.discontinuity ? files[file].filmed_until : pictures[held];
        files[file].came_at = came_at(last) + jitter;
    }
    std::erase_if(files, [](const Recorded& file) { return file.came_at == 0s; });
    return files;
}

/// The watch saw the file come, and a cut read its first pictures.
void see(SegmentArrivals& arrivals, const Recorded& file) {
    arrivals.saw(file.segment.name, Instant{} + file.came_at);
    arrivals.read(file.segment.name, file.opening);
}

/// A rolling buffer of 50 files as it stands at `read_at`, each with the wall-clock time of its last write, and when
/// the footage of each was filmed, by the clock that the station reads then.
struct Buffer {
    Moment read;
    std::vector<PlaylistSegment> playlist;
    std::vector<SegmentFile> files;
    std::map<std::string, WallTime> filmed_until;
};

Buffer listed_at(const Way& way, std::span<const Recorded> recorded, Duration read_at) {
    const auto wall_at = [&](Duration at) {
        return noon + at + (way.wall_step != 0s && at >= way.stepped_at ? way.wall_step : 0s);
    };
    const auto came = std::ranges::find_if(recorded, [&](const Recorded& file) { return file.came_at > read_at; });
    Buffer buffer{.read = {Instant{} + read_at, wall_at(read_at)}};
    for (const auto& file :
         std::span{recorded.begin(), came} | std::views::reverse | std::views::take(50) | std::views::reverse) {
        buffer.playlist.push_back(file.segment);
        buffer.files.push_back({file.segment.name, wall_at(file.came_at), 'G'});
        buffer.filmed_until[file.segment.name] = buffer.read.wall - read_at + file.filmed_until;
    }
    return buffer;
}

TEST(Timeline, PlacesFootageByWhenItCameOrLeavesItOutWhileItIsStillCatchingUp) {
    const struct {
        std::string name;
        Way way;
    } cases[]{
        {"1.1 times after 60 s", {.stood_still_at = 60s, .stood_still_for = 60s, .drain = 1.1}},
        {"1.3 times after 60 s", {.stood_still_at = 60s, .stood_still_for = 60s, .drain = 1.3}},
        {"2 times after 60 s", {.stood_still_at = 60s, .stood_still_for = 60s, .drain = 2}},
        {"5.5 times after 60 s", {.stood_still_at = 60s, .stood_still_for = 60s, .drain = 5.5}},
        {"1.1 times after 300 s", {.stood_still_at = 60s, .stood_still_for = 300s, .drain = 1.1}},
        {"1.3 times after 300 s", {.stood_still_at = 60s, .stood_still_for = 300s, .drain = 1.3}},
        {"2 times after 300 s", {.stood_still_at = 60s, .stood_still_for = 300s, .drain = 2}},
        {"5.5 times after 300 s", {.stood_still_at = 60s, .stood_still_for = 300s, .drain = 5.5}},
        {"20 s at once, then 1.14 times after 60 s",
         {.stood_still_at = 60s, .stood_still_for = 60s, .drain = 1.14, .burst = 20s}},
        {"wall clock +3 s", {.stepped_at = 60s, .wall_step = 3s}},
        {"wall clock -3 s", {.stepped_at = 60s, .wall_step = -3s}},
        {"wall clock +9 s", {.stepped_at = 60s, .wall_step = 9s}},
        {"wall clock -9 s", {.stepped_at = 60s, .wall_step = -9s}},
        {"wall clock +5 s", {.stepped_at = 60s, .wall_step = 5s}},
        {"wall clock -5 s", {.stepped_at = 60s, .wall_step = -5s}},
        {"wall clock +1 h", {.stepped_at = 60s, .wall_step = 1h}},
        {"wall clock -1 h", {.stepped_at = 60s, .wall_step = -1h}},
        {"camera +10 s", {.leapt_at = 60s, .leap = 10s}},
        {"camera -10 s", {.leapt_at = 60s, .leap = -10s}},
        {"recorder restarted", {.restarted_at = 60s}},
        {"a frame a second, each a key frame", {.segments = {1s}, .pictures_apart = {1s}}},
        {"key frames 4 s apart, as a camera at 1 frame a second", {.segments = {4s}, .pictures_apart = {1s}}},
        {"each frame a key frame, 0.5 frames a second", {.segments = {2s}, .pictures_apart = {2s}}},
        {"key frames 8 s apart, as a camera at 0.5 frames a second", {.segments = {8s}, .pictures_apart = {2s}}},
        {"key frames 50 s apart, at 0.5 frames a second", {.segments = {50s}, .pictures_apart = {2s}}},
        {"frames 40 to 1,500 ms apart",
         {.segments = {2040ms, 3460ms, 2500ms, 2100ms, 3500ms, 2040ms},
          .pictures_apart = {40ms, 1500ms, 700ms, 90ms, 1200ms, 40ms, 1460ms}}},
        {"nothing for 5 s", {.silent_at = 70s, .silent_for = 5s}},
        {"nothing for 8 s, at 1 frame a second",
         {.segments = {4s}, .silent_at = 70s, .silent_for = 8s, .pictures_apart = {1s}}},
    };
    for (const auto& [name, way] : cases) {
        SCOPED_TRACE(name);
        // Seen by the watch as each came.
        const auto seen = [&](SegmentArrivals& arrivals, std::span<const Recorded> files, Duration until) {
            for (const auto& file : files)
                if (file.came_at <= until) see(arrivals, file);
        };
        const Duration caught_up = way.stood_still_for == 0s
                                       ? 0s
                                       : way.stood_still_at + std::chrono::round<Duration>(
                                                                  way.stood_still_for * (way.drain / (way.drain - 1)));
        const auto last_read = std::max<Duration>(caught_up, 100s) + 150s;
        bool settled = false, placed_right = true;
        const auto files = recorded(way, last_read);
        SegmentArrivals arrivals;
        for (Duration read_at = 10s; read_at <= last_read && placed_right; read_at += 4s) {
            const auto buffer = listed_at(way, files, read_at);
            seen(arrivals, files, read_at);
            const BufferLook look{buffer.playlist, buffer.files, buffer.read};
            const auto timeline =
                plan_cut(buffer.playlist, date_files(look, &arrivals, footage::Live{buffer.read.at}, buffer.read.wall));
            // Each placed file ends where its footage was filmed, so no hole is seen that was not there; a clip of a
            // window that is left out waits.
            const auto misplaced = std::ranges::find_if(timeline.entries, [&](const TimelineEntry& entry) {
                return std::chrono::abs(entry.span.end() - buffer.filmed_until.at(entry.name)) > 500ms;
            });
            placed_right = misplaced == timeline.entries.end();
            if (!placed_right)
                ADD_FAILURE() << misplaced->name << " read after " << read_at.count() << " ms, placed "
                              << (misplaced->span.end() - buffer.filmed_until.at(misplaced->name)).count() << " ms off";
            settled = !timeline.catching_up && !timeline.entries.empty() &&
                      timeline.entries.back().name == buffer.playlist.back().name;
        }
        EXPECT_TRUE(settled) << "the newest footage is placed once it comes on time again";
    }
}

TEST(CutDecision, AStepOfTheWallClockAroundAPressMovesNeitherItsFootageNorItsEnd) {
    constexpr Duration pressed = 60s, cut_at = pressed + 10s;
    for (const Duration step :
         std::initializer_list<Duration>{500ms, 1200ms, -1200ms, 1500ms, -1500ms, 1900ms, -1900ms, 3s, -3s}) {
        for (const Duration after_press : std::initializer_list<Duration>{-3s, 1s, 2s, 3s}) {
            SCOPED_TRACE(fmt::format("{} ms, {} s after the press", step.count(), after_press / 1s));
            const Way way{.stepped_at = pressed + after_press, .wall_step = step};
            const auto files = recorded(way, cut_at);
            SegmentArrivals arrivals;
            for (const auto& file : files) see(arrivals, file);
            const auto buffer = listed_at(way, files, cut_at);
            const auto press = listed_at(way, files, pressed).read;

            const auto decision = decide_cut({buffer.playlist, buffer.files, buffer.read}, &arrivals,
                                             footage::Live{press.at}, press.wall);
            ASSERT_TRUE(std::holds_alternative<cut::Take>(decision));
            const auto& selection = std::get<cut::Take>(decision).selection;
            EXPECT_EQ(selection.window_end, press.wall + clip_tail);
            // Filmed by the clock as the press read it, each file ends where it is placed, and the last holds the
            // window's end.
            const auto filmed_until = [&](const TimelineEntry& entry) {
                return press.wall - pressed + std::ranges::find(files, entry.name, [](const Recorded& file) {
                                                  return file.segment.name;
                                              })->filmed_until;
            };
            for (const auto& entry : selection.entries)
                EXPECT_LE(std::chrono::abs(entry.span.end() - filmed_until(entry)), 500ms) << entry.name;
            const auto& last = selection.entries.back();
            EXPECT_GE(filmed_until(last), press.wall + clip_tail);
            EXPECT_LT(filmed_until(last) - last.span.length, press.wall + clip_tail);
        }
    }
}

TEST(Timeline, SelectsAClipsWorthOfFootageUpToTheWindowsEnd) {
    const struct {
        const char* name;
        std::vector<TimelineEntry> timeline;
        Duration wanted_end, reached_end;
        const char *first, *last;
        FileRange planned;
    } cases[]{
        {"inside a segment", recording(20), 72s, 72s, "5", "14", {1150ms, clip_length}},
        {"on a seam", recording(20), 70s, 70s, "4", "13", {4150ms, clip_length}},
        {"young buffer", recording(3), 12s, 12s, "0", "2", {0s, 12s}},
        {"a restart's gap is not counted", recording(20, 12, 2s), 74s, 74s, "5", "14", {1150ms, clip_length}},
        {"nor footage from before an outage", recording(20, 12), 132s, 132s, "12", "14", {0s, 12s}},
        {"ends in a gap", recording(20, 12), 90s, 60s, "2", "11", {4150ms, clip_length}},
        {"before the buffer", recording(3), -1s, 5s, "0", "0", {0s, 5s}},
    };
    for (const auto& [name, timeline, wanted_end, reached_end, first, last, planned] : cases) {
        SCOPED_TRACE(name);
        const auto selection = select_segments(timeline, noon + wanted_end).value();
        EXPECT_EQ(selection.entries.front().name, first);
        EXPECT_EQ(selection.entries.back().name, last);
        EXPECT_EQ(selection.planned, planned);
        EXPECT_EQ(selection.window_end, noon + reached_end);
    }
    EXPECT_FALSE(select_segments(recording(3), noon + 15'001ms));
    EXPECT_FALSE(select_segments({}, noon));
}

TEST(Placement, CountsBackFromTheMeasuredEndOfTheVideo) {
    const auto selection = select_segments(recording(20), noon + 72s).value();  // The last 3 s are too many.
    const struct {
        std::optional<FileRange> video, last_segment;
        FileRange clip;
    } cases[]{
        {{{100ms, 50'400ms}}, std::nullopt, {1650ms, clip_length}},
        {{{100ms, 50'400ms}}, {{0s, 5s}}, {1650ms, clip_length}},
        // A frame a second: the last segment's video ends 960 ms before the next segment's first frame.
        {{{100ms, 50'400ms}}, {{0s, 4040ms}}, {2610ms, clip_length}},
        {{{100ms, 50'400ms}}, {{0s, 5100ms}}, {1650ms, clip_length}},
        {{{100ms, 40s}}, std::nullopt, {100ms, 37s}},
        {{{0s, 3s}}, std::nullopt, selection.planned},
        {std::nullopt, {{0s, 1s}}, selection.planned},
    };
    for (const auto& [video, last_segment, clip] : cases) {
        const MergedFootage footage{.selection = selection, .video_span = video, .last_segment_span = last_segment};
        EXPECT_EQ(place_clip(footage), clip);
    }
}

TEST(Placement, WarnsOfEachHoleAndLeapInTheClipsFootage) {
    const auto warnings = [](const std::vector<TimelineEntry>& timeline, Duration press) {
        const MergedFootage footage{.selection = select_segments(timeline, noon + press + clip_tail).value(),
                                    .merged_at = noon};
        std::vector<std::string> texts;
        for (const auto& line : segment_range(9001, footage, place_clip(footage), noon + press))
            if (line.level == LogLevel::Warn) texts.push_back(line.text);
        return texts;
    };
    EXPECT_THAT(warnings(recording(20, 12, 2s), 98'500ms), testing::IsEmpty()) << "a recorder's restart";
    EXPECT_THAT(
        warnings(recording(20, 12, 10s), 98'500ms),
        ElementsAre("[RtspStream 9001] The clip's footage has a hole of 10.0 s, up to -28.50 s from the press"));
    auto leapt = recording(20);
    leapt[10].leap = 9'750ms;
    EXPECT_THAT(warnings(leapt, 70'500ms),
                ElementsAre("[RtspStream 9001] At -20.50 s from the press the camera's timestamps jumped by 9.8 s, "
                            "which the clip skips"));
    // The recorder could not write from 60 to 74 s: a window that ends in that hole ends where the footage does.
    const auto stopped = recording(20, 12, 14s);
    EXPECT_THAT(warnings(stopped, 60s), testing::IsEmpty()) << "1.5 s short";
    EXPECT_THAT(warnings(stopped, 61s),
                ElementsAre("[RtspStream 9001] The clip's footage ends 1.0 s before the press"));
    EXPECT_THAT(warnings(stopped, 66s),
                ElementsAre("[RtspStream 9001] The clip's footage ends 6.0 s before the press"));
}

TEST(Placement, ReadsTheVideosSpanFromItsPackets) {
    const std::string packets = R"(
0,       6000,      13500,     4500,      900, 0x1, F=0x0
1,          0,          0,   999999,      300, 0x2
0,       1500,       9000,     4500,     2000, 0x3
0, -9223372036854775808, -9223372036854775808, 4500, 1, 0x4
0,      10500,        N/A,     4500,      900, 0x5)";
    EXPECT_EQ(framecrc_span("#tb 0: 1/90000\n#tb 1: 1/48000" + packets), (FileRange{100ms, 100ms}));
    for (const auto& text : {packets, "#tb 0: 1/0" + packets, std::string{"#tb 0: 1/90000"}})
        EXPECT_FALSE(framecrc_span(text));
}

TEST(Placement, CommentarySkipsWhatTheFootageSkipsAndIsAsLongAsTheFileUpToTheClipsEnd) {
    const auto selection = select_segments(recording(3, 2, 20s), noon + 32s).value();
    const auto spans = [&](Duration clip_end) { return commentary_spans(selection, {1s, clip_end - 1s}); };
    EXPECT_THAT(spans(12'300ms), ElementsAre(FootageSpan{noon - 300ms, 5300ms}, FootageSpan{noon + 5s, 5s},
                                             FootageSpan{noon + 30s, 2s}));
    EXPECT_THAT(spans(6s), ElementsAre(FootageSpan{noon + 6s, 4s}, FootageSpan{noon + 30s, 2s}));
}

}  // namespace
}  // namespace mavlix::core
