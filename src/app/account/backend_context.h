#pragma once

#include "backend/api_client.h"
#include "base/logger.h"
#include "store/settings_store.h"

namespace mavlix::app {

/// What it takes to bring the settings store and the backend together. For the store's strand only.
/// A failed save stops nothing here: the caller asks `check_saved` once everything is done.
struct BackendContext {
    const backend::ApiClient& api;
    store::SettingsStore& settings;
    const Logger& log;
};

/// Fails, and logs why, when the store holds changes that are not on the disk.
inline Result<> check_saved(const store::SettingsStore& settings, const Logger& log) {
    if (settings.last_save()) return {};
    auto text = fmt::format("Could not save the settings: {}", settings.last_save().error());
    log.error("[Settings] {}", text);
    return fail(std::move(text));
}

}  // namespace mavlix::app
