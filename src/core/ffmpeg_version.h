#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::core {

/// The ffmpeg that the station runs, and how it came to choose it.
struct FfmpegInfo {
    std::filesystem::path path;
    std::string source;  ///< "env", "bundled" or "system"
    std::optional<std::string> version;
    std::optional<std::string> skipped;  ///< why the bundled one was passed over
};

/// Reads the answer to "-version".
std::optional<std::string> parse_ffmpeg_version(std::string_view output);

/// What the log should say about the choice.
std::vector<std::string> ffmpeg_warnings(const FfmpegInfo& ffmpeg);

}  // namespace mavlix::core
