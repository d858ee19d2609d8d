#pragma once

#include "core/clip/footage.h"
#include "core/stream/picture_times.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// When each segment of a rolling buffer was captured, and which of them make a clip.
namespace mavlix::core {

struct PlaylistSegment {
    std::string name;
    std::optional<Duration> duration;
    std::optional<WallTime> program_date_time;
    bool discontinuity = false;  ///< The recorder was restarted before it.
};

std::vector<PlaylistSegment> parse_playlist(std::string_view text);

/// What the disk says of a segment.
struct SegmentFile {
    std::string name;
    WallTime modified;               ///< Its last write, or when it came, as the wall clock showed that at the press.
    std::optional<char> first_byte;  ///< None when it is empty or cannot be read.
    std::optional<OpeningPictures> opening = std::nullopt;  ///< Where a cut has read it, once the file came.
};

struct TimelineEntry {
    std::string name;
    FootageSpan span;
    /// The same recording goes on from the entry before it, with nothing left out: its timestamps follow on.
    bool continues = false;
    /// How far the camera's timestamps leapt ahead in it: the file plays that much longer than its span.
    Duration leap = 0ms;
};

struct Timeline {
    std::vector<TimelineEntry> entries;  ///< Oldest first.
    /// Some footage queued on its way, and the recorder is still catching up on it: it may be left out, or placed
    /// but not yet in full.
    bool catching_up = false;
};

/// The usable segments, placed in time.
///
/// The playlist spaces them by the camera's timestamps, which may leap either way, and its date-times are out by the
/// seconds that the recorder took to start. A file's last write comes just after its footage has come, but by a delay
/// that varies. So each run of files whose spacing agrees with when they came keeps the playlist's spacing, and is
/// pinned to the clock by the file that was written most promptly. Footage that queued on its way comes faster than
/// it plays, and keeps the spacing of the footage before it; until that can be told, it is left out.
Timeline plan_cut(std::span<const PlaylistSegment> playlist, std::span<const SegmentFile> files);

struct SegmentSelection {
    std::vector<TimelineEntry> entries;  ///< At least one.
    FileRange planned;                   ///< The clip, once the entries are joined.
    /// Moved back to the end of the footage before it, had it fallen into a gap, and forward to the end of the first
    /// entry, had it fallen before all footage.
    WallTime window_end;

    /// Whether any of the footage belongs in the clip that was meant to end at `wanted_end`.
    bool overlaps_window(WallTime wanted_end) const {
        return entries.front().span.start < wanted_end && window_end > wanted_end - clip_length;
    }
};

/// The segments that hold a clip's worth of footage up to `window_end`; none while the footage ends before that.
std::optional<SegmentSelection> select_segments(std::span<const TimelineEntry> timeline, WallTime window_end);

}  // namespace mavlix::core
