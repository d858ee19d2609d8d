#pragma once

#include "backend/api_client.h"
#include "core/clip/clip_config.h"
#include "core/live/broadcast_texts.h"
#include "core/station_config.h"
#include "link/ui_state.h"
#include "runtime/runtime_handle.h"

namespace mavlix::app {

class MicRegistry;
class Notifier;
class ScoreboardClient;

/// What one broadcast works with. The club's values are copies from the moment the operator asked.
struct LiveContext {
    core::GoLiveRequest request;
    core::BroadcastingClub club;
    core::ClipExtras branding;
    core::VideoEncoderChoice encoder;
    std::string site_url;

    const core::StationConfig& config;
    backend::ApiClient api;
    runtime::RuntimeHandle runtime;
    Logger log;
    link::UiState& ui;
    Notifier& notifier;
    MicRegistry& microphones;
    const ScoreboardClient& scoreboard;
};

}  // namespace mavlix::app
