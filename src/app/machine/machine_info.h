#pragma once

#include "base/json.h"
#include "base/logger.h"
#include "core/encoder_probe.h"
#include "core/ffmpeg_version.h"
#include "host/host_facts.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::app {

/// How the operator's window draws.
struct RendererInfo {
    std::string backend;
    std::string adapter;
    bool software;
};

/// The station's PC as the backend gets to know it.
struct MachineInfo {
    std::string machine_id;
    WallTime collected_at;
    host::HostFacts host;
    core::FfmpegInfo ffmpeg;
    core::EncoderProbeResult encoder;
    std::optional<RendererInfo> window;
};

/// A free text made fit to leave the PC: short, redacted, and with "~" for the user's `home`.
std::string sanitize_field(std::string_view text, std::string_view home = {});

RendererInfo renderer_info(std::string_view backend, std::string_view adapter);

Json machine_json(const MachineInfo& machine);

/// One line, and a warning when clips are encoded in software although the hardware should do it.
void log_machine_summary(const Logger& log, const MachineInfo& machine);

}  // namespace mavlix::app
