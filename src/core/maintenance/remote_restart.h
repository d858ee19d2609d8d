#pragma once

#include "base/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// The dashboard asks the station to restart.
struct RestartRequest {
    std::string request_id;
    std::string by;
    bool force = false;  ///< Even if it ends a live broadcast.
};

enum class RestartDecision { Accepted, RefusedLive, RefusedTooSoon, RefusedNotReady };

/// The word that goes back to the dashboard.
std::string_view answer_text(RestartDecision decision);

/// What a station that is ready answers. No force overrides the pause after the last remote restart.
RestartDecision judge_restart_request(const RestartRequest& request, std::optional<WallTime> last_restart,
                                      std::size_t live_sessions, WallTime now);

}  // namespace mavlix::core
