#pragma once

#include "app/microphones/mic_registry.h"
#include "app/streams/camera_devices.h"
#include "core/camera/mapping_ports.h"
#include "core/clip/clip_config.h"
#include "link/ui_state.h"
#include "runtime/runtime_handle.h"
#include "store/settings_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mavlix::app {

/// What the start of the streams works with.
struct StreamsContext {
    store::SettingsStore& settings;
    runtime::RuntimeHandle runtime;
    CameraDevices& devices;
    MicRegistry& microphones;
    link::UiState& ui_state;
    Logger log;
    std::uint16_t first_port;
};

std::uint16_t first_stream_port();

/// Turns the saved camera mappings into running streams, microphones and tiles. It reads the settings store,
/// so it belongs to the service's strand. Each operation ends once the runtime has been told, not when it is done.
class Streams {
public:
    explicit Streams(StreamsContext context) : context_{std::move(context)} {}

    Task<> start_streams();
    Task<> stop_streams();
    Task<> restart_streams();

    /// The mappings of the last start, which a stop leaves in place.
    std::vector<core::PortMapping> snapshot_active() const { return active_; }
    std::optional<Json> find_by_port(std::uint16_t port) const;

    /// The buttons, pictures and encoder of the active courts, from what is stored now.
    core::ClipConfig court_overlay_config() const;

    /// Tells the runtime, after a change of the club, its courts or its sponsors.
    Task<> refresh_clip_config() const;

    /// The encoder that the machine probe chose; until then clips use the software one.
    const std::optional<std::string>& encoder() const { return encoder_; }
    Task<> set_encoder(std::string name);

private:
    runtime::SetStreamOptions read_stream_options() const;
    void show_tiles() const;
    Task<> start_court(const core::PortMapping& court) const;

    StreamsContext context_;
    std::vector<core::PortMapping> active_;
    std::optional<std::string> encoder_;
};

}  // namespace mavlix::app
