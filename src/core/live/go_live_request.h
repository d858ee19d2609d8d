#pragma once

#include "base/clock.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace mavlix::core {

/// What the operator asked for in the go-live form, and for which court.
struct GoLiveRequest {
    std::string court_name;
    std::string court_id;
    std::string sport_type;
    std::string tournament;
    std::string description;
    std::uint64_t duration_min = 0;
    std::uint16_t port = 0;
    bool scoreboard = false;

    /// None for a broadcast without a planned end. At most a century, which both clocks can still add to now.
    std::optional<Duration> duration() const {
        constexpr std::uint64_t century_min = 100 * 365 * 24 * 60;
        if (duration_min == 0) return std::nullopt;
        return std::chrono::minutes{std::min(duration_min, century_min)};
    }
};

}  // namespace mavlix::core
