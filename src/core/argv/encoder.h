#pragma once

#include "core/argv/arguments.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mavlix::core {

constexpr std::string_view software_encoder = "libx264";

/// The H.264 encoder of clips and broadcasts, by its ffmpeg name. Each command line picks its own rates.
struct VideoEncoderChoice {
    std::string name{software_encoder};

    /// The software encoder when no name is known.
    static VideoEncoderChoice named(const std::optional<std::string>& name) {
        return name ? VideoEncoderChoice{*name} : VideoEncoderChoice{};
    }

    bool is_software() const { return name == software_encoder; }

    bool operator==(const VideoEncoderChoice&) const = default;
};

namespace argv {

/// The filter that moves frames to the graphics card, for an encoder that cannot take them from memory.
std::optional<std::string> upload_filter(const VideoEncoderChoice& encoder);

Arguments hw_device_args(const VideoEncoderChoice& encoder);
Arguments pix_fmt_args(const VideoEncoderChoice& encoder);

/// A short trial encode, at a size that the larger cameras deliver.
Arguments encoder_probe_args(const VideoEncoderChoice& encoder);

/// The first thing that a failed ffmpeg said, fit for the log.
std::string strip_ffmpeg_log_prefix(std::span<const std::string> lines);

}  // namespace argv
}  // namespace mavlix::core
