/*
 * Answers what the notification agent asks of the station. A health snapshot is put together from
 * the notifier's guarded fields and from readings of the host, a restart request is decided
 * against the notifier's state, and connection troubles go to the log.
 */
#include "app/dashboard/notifier_host.h"

#include "app/maintenance/remote_restart.h"
#include "base/text.h"
#include "base/units.h"
#include "host/usage.h"

namespace mavlix::app {
namespace {

core::MachineHealth machine_health(const std::optional<MachineInfo>& probed) {
    const auto& names = host::os_and_cpu_names();
    core::MachineHealth health{std::string{host::platform_name}, std::string{host::arch_name}, names.os, names.cpu};
    // Readings that cannot be had leave their fields as they were constructed, so a failed memory
    // query or a probe not yet done does not hold up the snapshot.
    if (const auto memory = host::memory_status()) {
        health.free_memory_gib = in_gib(memory->free);
        health.total_memory_gib = in_gib(memory->total);
    }
    if (probed) {
        health.machine_id = probed->machine_id;
        health.encoder = probed->encoder.selected;
    }
    return health;
}

}  // namespace

Json NotifierHost::health_snapshot() {
    // One statement for each, so that no two locks are held together.
    const auto now = wall_now();
    // The parts are copied one after another, so they may differ by a moment; `now` is read once,
    // before all of them.
    core::HealthRecord health{notifier_.heartbeat.copy(), last_midnight_restart_};
    health.cameras = notifier_.stream_states.copy();
    health.machine = machine_health(notifier_.machine.get());
    // Listing also changes the map, hence the lock instead of a copy. The monotonic clock keeps a
    // change of the system time from expiring controllers.
    health.button_controllers = notifier_.controllers.lock()->expire_and_list(monotonic_now());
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
    // The returned text is the reply to the dashboard, so a refusal is answered as well as a
    // consent.
    return core::answer_text(remote_restart::decide(notifier_, log_, request, wall_now()));
}

}  // namespace mavlix::app
