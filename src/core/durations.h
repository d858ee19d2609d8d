#pragma once

#include "base/clock.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace mavlix::core {

/// Zero, not negative, when the wall clock was set back in between.
constexpr Duration elapsed(WallTime since, WallTime now) { return std::max(now - since, Duration::zero()); }

/// Zero for a moment still to come.
constexpr Duration elapsed(Instant since, Instant now) { return std::max(now - since, Duration::zero()); }

/// Whether something happened at all, and less than `span` ago.
constexpr bool within(Duration span, std::optional<Instant> since, Instant now) {
    return since && elapsed(*since, now) < span;
}

/// How a time that has passed is shown.
constexpr std::int64_t nearest_seconds(Duration duration) { return (duration + 500ms) / 1s; }

/// How a time that is left is shown.
constexpr std::int64_t started_seconds(Duration duration) { return (duration + 999ms) / 1s; }

}  // namespace mavlix::core
