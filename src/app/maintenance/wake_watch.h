#pragma once

#include "base/guarded.h"
#include "core/buttons/heartbeat.h"
#include "link/ui_state.h"
#include "runtime/runtime_handle.h"

namespace mavlix::app {

/// Notices that the machine has slept, and keeps the silence of that time from being blamed on buttons and cameras.
Task<> wake_watch_task(Logger log, Guarded<core::HeartbeatState>& heartbeat, runtime::RuntimeHandle runtime,
                       link::UiState& ui);

}  // namespace mavlix::app
