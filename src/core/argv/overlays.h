#pragma once

#include "core/argv/encoder.h"

#include <cstdint>
#include <filesystem>
#include <span>

// What the commands for clips and for broadcasts share. In both, input 0 is the camera and the images follow it.
namespace mavlix::core::argv {

/// Logos and sponsors are scaled to this many pixels.
constexpr int overlay_image_width = 200;

/// The filter that draws images into the picture's corners.
struct OverlayGraph {
    std::vector<std::filesystem::path> inputs;
    std::string filter;  ///< Its output has no label. Empty when there is nothing to draw.

    Arguments input_args() const;
};

/// Sponsors go clockwise from the top right, four at most; the logo goes top left, above a fourth sponsor.
OverlayGraph overlay_graph(std::span<const std::filesystem::path> sponsors,
                           const std::optional<std::filesystem::path>& logo);

/// Reads signed 16-bit little-endian mono samples.
Arguments mic_input_args(std::uint32_t rate, const std::string& source);

/// Its output is labelled "aout".
std::string mic_audio_filter(std::size_t input, float volume, bool mix_with_camera);

/// Joins the filters and maps the video. Either filter may be empty.
Arguments filter_args(const VideoEncoderChoice& encoder, std::string video_filter, const std::string& audio_filter);

}  // namespace mavlix::core::argv
