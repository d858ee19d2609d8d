#include "app/dashboard/notifier_host.h"

#include "app/maintenance/remote_restart.h"
#include "base/text.h"

namespace mavlix::app {

Json NotifierHost::health_snapshot() {
    // One statement for each, so that no two locks are held together.
    const auto now = wall_now();
    core::HealthRecord health{notifier_.heartbeat.copy(), last_midnight_restart_};
    health.cameras = notifier_.stream_states.copy();
    health.button_controllers = notifier_.controllers.lock()->expire_and_list(now);
    health.live_sessions = notifier_.live_sessions();
    return core::snapshot_json(health, now);
}

void NotifierHost::on_fallback_email(WallTime lost_since, const std::optional<std::string>& last_error) {
    log_.error(
        "Connectivity fallback email not sent (lost since {}, last error {}): SMTP is not configured in this build",
        iso_timestamp(lost_since), last_error ? fmt::format("Some({})", debug_quoted(*last_error)) : "None");
}

void NotifierHost::on_reconnected(Duration offline_for) {
    log_.info("Notification backend reachable again after {} minutes", offline_for / 1min);
}

std::string_view NotifierHost::on_restart_request(const core::RestartRequest& request) {
    return core::answer_text(remote_restart::decide(notifier_, log_, request, wall_now()));
}

}  // namespace mavlix::app
