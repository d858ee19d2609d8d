#pragma once

#include "base/logger.h"
#include "core/clip/timeline.h"

#include <cstdint>

// Where a clip lies in the file that its segments were merged into.
namespace mavlix::core {

struct MergedFootage {
    SegmentSelection selection;
    std::optional<FileRange> video_span;         ///< As measured; none when the measuring failed.
    std::optional<FileRange> last_segment_span;  ///< The video of the last segment's own file, as measured.
    WallTime merged_at;
    bool truncated = false;  ///< The recording never reached the end of the window.
    AudioAnswer footage_audio = AudioAnswer::Unreadable;
};

/// From the first to the last video frame of a file in ffmpeg's framecrc format.
std::optional<FileRange> framecrc_span(std::string_view text);

/// Counts back from the measured end of the video: where the recorder was restarted, the join places the next
/// recording after the longest stream of the one before, and it is the clip's end that must be right. A segment lasts
/// until the next one's first frame, so the video ends before the last segment does by the time after its last frame:
/// a frame's length for most cameras, seconds for one that sends a frame a second or less.
FileRange place_clip(const MergedFootage& footage);

/// When the merged file was captured, from its beginning to the clip's end. Earliest first.
std::vector<FootageSpan> commentary_spans(const SegmentSelection& selection, FileRange clip);

/// What the log says of a cut.
std::vector<LogLine> segment_range(std::uint16_t port, const MergedFootage& footage, FileRange clip, WallTime press);

}  // namespace mavlix::core
