#pragma once

#include "base/clock.h"

namespace mavlix::core {

/// When the segments of a court's buffer were written, the first of them and the last.
struct WriteSpan {
    WallTime first;
    WallTime last;
};

/// Whether a buffer written over this span holds any of the clip of a press, and must be spared for it.
bool holds_footage_of(const WriteSpan& span, WallTime press);

}  // namespace mavlix::core
