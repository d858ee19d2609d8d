#pragma once

#include "app/machine/machine_slot.h"
#include "app/service/launch.h"
#include "app/telemetry/pending_samples.h"
#include "backend/api_client.h"
#include "store/settings_store.h"

namespace mavlix::app {

/// What goes to the backend along with the log.
struct LogUploadContext {
    const Launch& launch;
    store::SettingsStore& settings;
    const MachineSlot& machine;
    PendingSamples& telemetry;
};

/// Sends what is new in the log every half hour. It reads the settings, so it belongs on their strand.
Task<> log_worker_task(backend::ApiClient api, LogUploadContext context);

}  // namespace mavlix::app
