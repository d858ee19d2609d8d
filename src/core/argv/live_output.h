#pragma once

#include "core/argv/encoder.h"

#include <cstdint>
#include <filesystem>
#include <variant>

namespace mavlix::core::argv {

/// PNG images, one after the other, from the scoreboard service.
struct PngStream {
    std::string url;
};

/// BGRA frames of one size, from a local port.
struct RawFrames {
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t port;
};

using ScoreboardSource = std::variant<PngStream, RawFrames>;

struct ScoreboardOverlay {
    ScoreboardSource source;
    int x;
    int y;
};

struct LiveOutputArgs {
    VideoEncoderChoice encoder;
    std::uint16_t hub_port;
    std::string rtmp_url;
    std::vector<std::filesystem::path> sponsors;
    std::optional<std::filesystem::path> logo;
    std::optional<ScoreboardOverlay> scoreboard;
    bool camera_audio = false;
    bool mic = false;  ///< Its samples arrive on the standard input.
    std::uint32_t mic_rate = 0;
    float mic_volume = 0;
};

/// Encodes a court's stream, with all that is drawn on it, for an RTMP ingest.
Arguments live_output_args(const LiveOutputArgs& live);

}  // namespace mavlix::core::argv
