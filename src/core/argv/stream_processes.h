#pragma once

#include "base/clock.h"
#include "core/argv/arguments.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mavlix::core {

/// The three ffmpeg processes of a camera stream.
enum class StreamProcessKind {
    Preview,  ///< Decodes the sub-stream into small JPEG images.
    Ravure,   ///< The recast: reads the main stream once and passes it on to the fan-out hub.
    Hls,      ///< The recorder: reads the hub and keeps the rolling buffer on disk.
};

constexpr std::string_view display_name(StreamProcessKind kind) {
    if (kind == StreamProcessKind::Preview) return "Preview";
    return kind == StreamProcessKind::Ravure ? "Ravure" : "Hls";
}

/// How long the recorder makes its segments, unless a camera's key frames come more rarely: see `StreamArgs::hls_time`.
inline constexpr Duration recorder_segment = 2s;

/// How often the fan-out hub passes on to its readers what the recast has sent it.
inline constexpr Duration hub_beat = 250ms;

/// What a stream's command lines are made from. The addresses hold the camera's password.
struct StreamArgs {
    std::string rtsp_url;
    std::string preview_url;
    std::filesystem::path hls_dir;
    // A recorder holds the segment that it writes in memory, so one that is killed loses it: short segments lose
    // little, and leave the newest file on disk young while the next recorder starts. Fifty keep 100 s, two clips.
    std::uint32_t hls_time =
        recorder_segment / 1s;  ///< Seconds per segment, or a key-frame interval where that is longer.
    std::uint32_t hls_list_size = 50;
    bool tcp = true;
    bool full_preview = false;  ///< Decode every frame, not just the key frames.
};

constexpr std::string_view playlist_name = "playlist.m3u8";

/// Where the fan-out hub of a stream serves its recorder.
constexpr std::uint16_t consumer_port(std::uint16_t stream_port) {
    return static_cast<std::uint16_t>(stream_port + 9000);
}

namespace argv {

/// The input address that makes ffmpeg a client of a fan-out hub.
std::string hub_input(std::uint16_t hub_port);

/// Asks ffmpeg to take up a lost connection again.
Arguments reconnect_args();

Arguments stream_process_args(const StreamArgs& args, StreamProcessKind kind, std::uint16_t port);

}  // namespace argv
}  // namespace mavlix::core
