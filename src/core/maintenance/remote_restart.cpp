/*
 * Judges a restart request from the values passed in, keeping no state of its own, and puts the
 * decision into words.
 */
#include "core/maintenance/remote_restart.h"

#include "base/text.h"

#include <utility>

namespace mavlix::core {
namespace {

// Keeps a repeated request, or a dashboard gone wrong, from restarting the station in a loop.
constexpr auto pause_between_restarts = 10min;

}  // namespace

std::string_view answer_text(RestartDecision decision) {
    switch (decision) {
    case RestartDecision::Accepted: return "accepted";
    case RestartDecision::RefusedLive: return "refused-live";
    case RestartDecision::RefusedTooSoon: return "refused-too-soon";
    case RestartDecision::RefusedNotReady: return "refused-not-ready";
    case RestartDecision::RefusedInvalid: return "refused-invalid";
    }
    // There is no default case, so compilers can warn when a new decision lacks its word. Reaching
    // this point is undefined behaviour.
    std::unreachable();
}

RestartDecision judge_restart_request(const RestartRequest& request, std::optional<WallTime> last_restart,
                                      std::size_t live_sessions, WallTime now) {
    if (!request.id_is_text || count_characters(request.request_id) > longest_request_id)
        return RestartDecision::RefusedInvalid;
    // Comes before the check for live sessions, where `force` counts. After 9 minutes a request is
    // refused; after exactly 10 it passes.
    if (last_restart && now - *last_restart < pause_between_restarts) return RestartDecision::RefusedTooSoon;
    if (live_sessions > 0 && !request.force) return RestartDecision::RefusedLive;
    return RestartDecision::Accepted;
}

}  // namespace mavlix::core
