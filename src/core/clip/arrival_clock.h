#pragma once

#include "core/clip/timeline.h"
#include "core/stream/segment_check.h"

namespace mavlix::core {

/// How a cut tells when each file came: by the stream's arrivals, set against the press as the station took it.
struct ArrivalClock {
    SharedArrivals arrivals;
    Moment press;
};

/// Notes `files`, a listing taken at `listed`, and dates each by when it came, as the wall clock showed that at the
/// press. So footage is placed on one clock, whichever way the wall clock was set between its files; the timeline then
/// sets it against the press, which was read by that clock too.
void date_by_arrival(std::span<SegmentFile> files, SegmentArrivals& arrivals, Moment press, Moment listed);

}  // namespace mavlix::core
