/*
 * Declares the adapter through which the notification agent takes a health snapshot, reports a
 * lost or regained connection and passes on restart requests, each as an override of
 * backend::AgentHost.
 */
#pragma once

#include "app/dashboard/notifier.h"
#include "backend/agent/agent_host.h"

namespace mavlix::app {

/// The notification agent's way back into the station.
class NotifierHost final : public backend::AgentHost {
public:
    NotifierHost(Notifier& notifier, Logger log, std::string last_midnight_restart)
        : notifier_{notifier}, log_{std::move(log)}, last_midnight_restart_{std::move(last_midnight_restart)} {}

    Json health_snapshot() override;
    void on_fallback_email(WallTime lost_since, const std::optional<std::string>& last_error) override;
    void on_reconnected(Duration offline_for) override;
    std::string_view on_restart_request(const core::RestartRequest& request) override;

private:
    // Held by reference, so the notifier has to outlive this host.
    Notifier& notifier_;
    Logger log_;
    std::string last_midnight_restart_;
};

}  // namespace mavlix::app
