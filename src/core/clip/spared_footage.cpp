#include "core/clip/spared_footage.h"

#include "core/clip/footage.h"

namespace mavlix::core {

bool holds_footage_of(const WriteSpan& span, WallTime press) {
    // A segment is written when its footage ends: the first one began up to a segment's length before. Recorders are
    // told to cut at 2 s, and overshoot to the next key frame, up to 4 s later; the rest is room for a leap of the
    // camera's timestamps.
    constexpr Duration longest_segment = 10s;
    const auto clip_end = press + clip_tail;
    return span.first - longest_segment <= clip_end && span.last >= clip_end - clip_length;
}

}  // namespace mavlix::core
