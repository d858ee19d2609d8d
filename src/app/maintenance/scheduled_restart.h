#pragma once

#include "app/maintenance/restart_context.h"

// The restart of every morning. The log, the backend and the store still call its time "midnight".
namespace mavlix::app::scheduled_restart {

/// Logs the next restart time and starts the task that sends `Scheduled` when it comes.
void schedule(const Executor& strand, const RestartContext& context);

/// Starts the new copy. False when it could not: this one carries on, and tries again the next morning.
bool execute(const Executor& strand, const RestartContext& context, store::SettingsStore& settings,
             const core::restart::Scheduled& restart);

}  // namespace mavlix::app::scheduled_restart
