#pragma once

#include "base/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// The dashboard asks the station to restart.
struct RestartRequest {
    std::string request_id;  ///< as the dashboard sent it; the JSON of what was not a text
    std::string by;
    bool force = false;  ///< Even if it ends a live broadcast.
    bool id_is_text = true;
};

/// The longest `request_id` that is taken: it goes into the log, the event and the restart's record.
inline constexpr std::size_t longest_request_id = 128;

enum class RestartDecision { Accepted, RefusedLive, RefusedTooSoon, RefusedNotReady, RefusedInvalid };

/// The word that goes back to the dashboard.
std::string_view answer_text(RestartDecision decision);

/// What a station that is ready answers. No force overrides the pause after the last remote restart.
RestartDecision judge_restart_request(const RestartRequest& request, std::optional<WallTime> last_restart,
                                      std::size_t live_sessions, WallTime now);

}  // namespace mavlix::core
