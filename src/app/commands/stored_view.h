#pragma once

#include "core/station_config.h"
#include "link/ui_state.h"
#include "store/settings_store.h"

// The stored records as the window lists them. Whatever is missing or malformed shows as empty.
namespace mavlix::app {

std::vector<link::CameraEntry> camera_entries(const Json& cameras);

/// Makes the window show what the store holds.
void sync_ui_from_store(store::SettingsStore& settings, const core::StationConfig& config, link::UiState& ui);

}  // namespace mavlix::app
