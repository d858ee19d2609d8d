#pragma once

#include "core/clip/footage_source.h"
#include "core/clip/timeline.h"
#include "core/stream/segment_arrivals.h"

#include <span>
#include <string>
#include <variant>

// What a cut does, at each look at the court's buffer.
namespace mavlix::core {

/// The buffer as one look found it.
struct BufferLook {
    std::span<const PlaylistSegment> playlist;
    std::span<const SegmentFile> files;  ///< With their last writes, as the wall clock read at `taken`.
    Moment taken;
    bool wait_over = false;  ///< The wait for the window's end has run out.
};

namespace cut {

/// The recording has not reached the window's end yet: look again in a while.
struct Wait {};
/// Merge these segments.
struct Take {
    SegmentSelection selection;
    bool truncated = false;  ///< The recording never reached the window's end.
};
struct Fail {
    std::string reason;
};

}  // namespace cut

using CutDecision = std::variant<cut::Wait, cut::Take, cut::Fail>;

/// Each file's arrival, as the wall clock showed it at the press, for live footage; otherwise its last write as it is.
std::vector<SegmentFile> date_files(const BufferLook& look, const SegmentArrivals* arrivals,
                                    const FootageSource& source, WallTime press);

/// Which of a court's segments make the clip of a press, from where its footage comes and when each file came.
///
/// A press that the running station took knows its moment on the monotonic clock, where the stream's `arrivals` are:
/// each file is set against the press on that clock, as the wall clock showed the press, so that a step of the wall
/// clock moves nothing. Footage that the station did not see come (from before a start, or a file that the watch
/// missed) is dated by its files' times as the wall clock reads at the look. Only live footage is waited for.
CutDecision decide_cut(const BufferLook& look, const SegmentArrivals* arrivals, const FootageSource& source,
                       WallTime press);

}  // namespace mavlix::core
