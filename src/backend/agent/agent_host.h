#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "core/maintenance/remote_restart.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::backend {

/// What the notification agent needs of the station. Called on the agent's strand; nothing here may wait.
class AgentHost {
public:
    virtual ~AgentHost() = default;

    virtual Json health_snapshot() = 0;

    /// The connection has been lost for five minutes. Once per outage.
    virtual void on_fallback_email(WallTime lost_since, const std::optional<std::string>& last_error) = 0;

    /// It is back after such an outage.
    virtual void on_reconnected(Duration offline_for) = 0;

    /// Gives the answer for the dashboard.
    virtual std::string_view on_restart_request(const core::RestartRequest& request) = 0;
};

}  // namespace mavlix::backend
