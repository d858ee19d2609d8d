#pragma once

#include "base/clock.h"

#include <functional>

namespace mavlix::core {

/// A time zone: how far its clocks are ahead of UTC at a given moment.
using UtcOffset = std::function<std::chrono::seconds(WallTime)>;

/// 05:30 on the zone's next calendar day, when no one plays. If the clocks show that time twice, the first;
/// if they skip it, 24 hours from now.
WallTime next_restart_time(WallTime now, const UtcOffset& zone);

}  // namespace mavlix::core
