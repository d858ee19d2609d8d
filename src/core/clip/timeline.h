#pragma once

#include "core/clip/footage.h"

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
    WallTime modified;
    std::optional<char> first_byte;  ///< None when it is empty or cannot be read.
};

struct TimelineEntry {
    std::string name;
    FootageSpan span;
    /// The same recording goes on from the entry before it, with nothing left out: its timestamps follow on.
    bool continues = false;
};

struct Timeline {
    std::vector<TimelineEntry> entries;  ///< Oldest first.
    /// Some footage is left out: it queued on its way, and the recorder is still catching up on it.
    bool catching_up = false;
};

/// The usable segments, placed in time.
///
/// The playlist spaces them exactly, but its date-times are out by the seconds that the recorder took to start. A
/// file's last write comes just after its footage ends, but by a delay that varies. So each unbroken run keeps the
/// playlist's spacing, and is pinned to the clock by the file that was written most promptly.
Timeline plan_cut(std::span<const PlaylistSegment> playlist, std::span<const SegmentFile> files);

struct SegmentSelection {
    std::vector<TimelineEntry> entries;  ///< At least one.
    FileRange planned;                   ///< The clip, once the entries are joined.
    WallTime window_end;                 ///< Moved to the end of the footage before it, had it fallen into a gap.

    /// Whether any of the footage belongs in the clip that was meant to end at `wanted_end`.
    bool overlaps_window(WallTime wanted_end) const {
        return entries.front().span.start < wanted_end && window_end > wanted_end - clip_length;
    }
};

/// The segments that hold a clip's worth of footage up to `window_end`; none while the footage ends before that.
std::optional<SegmentSelection> select_segments(std::span<const TimelineEntry> timeline, WallTime window_end);

}  // namespace mavlix::core
