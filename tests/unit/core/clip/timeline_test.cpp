#include "core/clip/placement.h"

#include <gmock/gmock.h>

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
    EXPECT_THAT(starts(timeline), ElementsAre(200ms, 5200ms, 60s, 70s, 80s));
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
    const auto starts_when_written_at = [](std::initializer_list<Duration> times) {
        const auto timeline = written_at(times);
        EXPECT_FALSE(timeline.catching_up);
        return starts(timeline.entries);
    };
    EXPECT_THAT(starts_when_written_at({5s, 10s, 30s, 34s}), ElementsAre(0s, 5s, 24s, 29s));
    EXPECT_THAT(starts_when_written_at({5s, 22s, 22s, 22s}), ElementsAre(0s, 5s, 10s, 15s));
    EXPECT_THAT(starts_when_written_at({65s, 70s, 15s, 20s}), ElementsAre(0s, 5s, 10s, 15s)) << "clock put back";
    // The station stood still, and what the camera held back comes faster than it plays.
    EXPECT_THAT(starts_when_written_at({5s, 10s, 300s, 301s, 302s, 303s}), ElementsAre(0s, 5s, 10s, 15s, 20s, 25s));
    EXPECT_THAT(starts_when_written_at({20s, 21s, 22s, 23s, 25s, 30s}), ElementsAre(0s, 5s, 10s, 15s, 20s, 25s))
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
        std::optional<FileRange> video;
        FileRange clip;
    } cases[]{
        {{{100ms, 50'400ms}}, {1650ms, clip_length}},
        {{{100ms, 40s}}, {100ms, 37s}},
        {{{0s, 3s}}, selection.planned},
        {std::nullopt, selection.planned},
    };
    for (const auto& [video, clip] : cases) EXPECT_EQ(place_clip({selection, video}), clip);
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
