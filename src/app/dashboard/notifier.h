#pragma once

#include "app/machine/machine_slot.h"
#include "backend/agent/notification_client.h"
#include "base/guarded.h"
#include "core/buttons/controllers.h"
#include "core/dashboard/alerts.h"
#include "core/dashboard/health.h"
#include "core/restart_reason.h"
#include "store/settings_store.h"

#include <optional>
#include <string>
#include <vector>

namespace mavlix::app {

/// What a restart request from the dashboard is judged by.
struct RemoteRestartState {
    std::optional<WallTime> last;
    std::optional<WallTime> previous;      ///< What `last` goes back to when the restart fails.
    Sender<core::RestartReason> restarts;  ///< Closed until the station has started up.
};

/// The station's one gate to the backend's dashboard, usable from any thread. It runs the notification agent while
/// there is an API key and a club; without the agent, alerts and events are only logged.
class Notifier {
public:
    explicit Notifier(Logger log, std::string backend_url = {}, std::string api_key = {})
        : log_{std::move(log)}, backend_url_{std::move(backend_url)}, api_key_{std::move(api_key)} {}

    /// Starts the agent for the stored club, unless one runs. Call it on the store's strand whenever a club may have
    /// come.
    Task<> configure(store::SettingsStore& settings);

    bool has_agent() const { return agent_.lock()->has_value(); }

    /// For a sign-out: the agent takes its leave, and `configure` may start another.
    void take_and_stop_session() { agent_.take(); }

    /// For the end of the process: also gives the agent a moment to send what it still holds.
    Task<> stop_agent();

    /// Never waits.
    void report_event(core::AlertPayload event) const { hand_over(std::move(event), {}); }

    /// Whether it went out at once. If not, it waits for the next connection or was only logged.
    Task<bool> send_alert(core::AlertPayload alert) const;

    /// Sends a camera stream's alert and logs how that went. To be spawned.
    Task<> send_stream_alert(core::StreamAlert alert, std::string note, core::AlertContext context) const;

    /// The dashboard hears of a change at once, ahead of the next regular snapshot.
    void record_live_session(core::LiveStreamRef live);
    void remove_live_session(std::uint16_t port);
    core::LiveSessions live_sessions() const { return live_sessions_.copy(); }

    // Kept up to date by the components that they describe, and read for the dashboard.
    Guarded<core::HeartbeatState> heartbeat{core::HeartbeatState{moment_now()}};
    Guarded<core::ControllerMap> controllers;
    Guarded<std::vector<core::StreamSummary>> stream_states;
    Guarded<RemoteRestartState> remote_restart;
    MachineSlot machine;

private:
    void hand_over(core::AlertPayload alert, Sender<bool> reply) const;
    void request_snapshot() const;

    Logger log_;
    std::string backend_url_;
    std::string api_key_;
    Guarded<core::LiveSessions> live_sessions_;
    Guarded<std::optional<backend::NotificationClient>> agent_;
};

}  // namespace mavlix::app
