#pragma once

#include "app/maintenance/restart_context.h"
#include "core/maintenance/remote_restart.h"
#include "runtime/runtime_handle.h"

// A restart that the dashboard asks for: it is decided on the agent's strand, and reaches the event loop as `Remote`.
// Once the clips in progress are saved it comes back as `RemoteReady`, and the new copy is started.
namespace mavlix::app::remote_restart {

/// Until this is called every request is answered "refused-not-ready".
void accept_requests(const RestartContext& context, const store::SettingsStore& settings);

/// Logs the decision; if it is to restart, also tells the event loop and the backend.
core::RestartDecision decide(Notifier& notifier, const Logger& log, const core::RestartRequest& request, WallTime now);

/// Waits, within a limit, until no clip is being saved, and then sends `RemoteReady`.
Task<> finish_clips(const RestartContext& context, runtime::RuntimeHandle runtime, core::restart::Remote request);

/// Starts the new copy. False when it could not, and this one has to carry on.
bool execute(const RestartContext& context, store::SettingsStore& settings, std::string_view request_id);

}  // namespace mavlix::app::remote_restart
