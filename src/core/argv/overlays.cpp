/*
 * Writes the filter graphs that draw images over input 0 and prepare the commentary, then joins
 * them into arguments. Images are numbered from input 1, so a command must place input_args
 * directly after its main input. filter_args maps the picture; the sound, ending in [aout] when
 * filtered, is left for the caller to map.
 */
#include "core/argv/overlays.h"

#include "core/microphone/mic_settings.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace mavlix::core::argv {
namespace {

constexpr std::string_view top_left = "15:15";
// Clockwise from the top right; W and H measure the picture, w and h the image.
constexpr std::array<std::string_view, 4> sponsor_corners{"W-w-15:15", "W-w-15:H-h-15", "15:H-h-15", top_left};

}  // namespace

Arguments OverlayGraph::input_args() const {
    Arguments arguments;
    for (const auto& image : inputs) arguments.insert(arguments.end(), {"-i", image.string()});
    return arguments;
}

OverlayGraph overlay_graph(std::span<const std::filesystem::path> sponsors,
                           const std::optional<std::filesystem::path>& logo) {
    OverlayGraph graph;
    std::string overlays;
    const auto draw = [&](const std::filesystem::path& image, std::string_view label, std::string_view corner) {
        const auto drawn = graph.inputs.size();
        graph.inputs.push_back(image);
        graph.filter += fmt::format("[{}:v]scale={}:-1,format=yuva420p[{}];", drawn + 1, overlay_image_width, label);
        // Each overlay feeds the next: two sponsors give
        // "[0:v][spon1]overlay=...[tmp1];[tmp1][spon2]overlay=...". The last stays without an
        // output label, so that filter_args can extend it.
        overlays += drawn == 0 ? "[0:v]" : fmt::format("[tmp{0}];[tmp{0}]", drawn);
        overlays += fmt::format("[{}]overlay={}:format=yuv420", label, corner);
    };
    // Sponsors beyond the fourth are not drawn.
    for (std::size_t i = 0; i < std::min(sponsors.size(), sponsor_corners.size()); ++i)
        draw(sponsors[i], fmt::format("spon{}", i + 1), sponsor_corners.at(i));
    if (logo) draw(*logo, sponsors.empty() ? "ol" : "club", top_left);
    graph.filter += overlays;
    return graph;
}

Arguments mic_input_args(std::uint32_t rate, const std::string& source) {
    return {"-thread_queue_size", "512", "-f", "s16le", "-ar", std::to_string(rate), "-ac", "1", "-i", source};
}

std::string mic_audio_filter(std::size_t input, float volume, bool mix_with_camera) {
    constexpr std::string_view align = "aresample=async=1:first_pts=0";
    constexpr std::string_view limit = "alimiter=limit=0.90";
    // A clamp would let NaN through, so a volume that is not finite takes the default gain.
    const double level = std::isfinite(volume)
                             ? std::clamp<double>(volume, MicSettings::min_gain, MicSettings::max_gain)
                             : MicSettings::default_gain;
    const auto microphone = fmt::format("[{}:a]{},volume={:.2f},{}", input, align, level, limit);
    if (!mix_with_camera) return microphone + "[aout]";
    // The mix ends with the camera's sound, and needs an audio track in input 0.
    return fmt::format(
        "[0:a]{},volume=0.55[camera_audio];{}[microphone_audio];"
        "[camera_audio][microphone_audio]amix=inputs=2:duration=first:dropout_transition=3,{}[aout]",
        align, microphone, limit);
}

Arguments filter_args(const VideoEncoderChoice& encoder, std::string video_filter, const std::string& audio_filter) {
    // Uploading comes last because the overlays draw on frames in memory.
    if (const auto upload = upload_filter(encoder))
        video_filter += (video_filter.empty() ? "[0:v]" : "[vpre];[vpre]") + *upload;
    if (!video_filter.empty()) {
        const auto graph = video_filter + "[vout]" + (audio_filter.empty() ? "" : ";") + audio_filter;
        return {"-filter_complex", graph, "-map", "[vout]"};
    }
    // Once a caller maps the sound, ffmpeg no longer picks streams by itself, so the picture is
    // mapped even when unfiltered.
    if (audio_filter.empty()) return {"-map", "0:v"};
    return {"-filter_complex", audio_filter, "-map", "0:v"};
}

}  // namespace mavlix::core::argv
