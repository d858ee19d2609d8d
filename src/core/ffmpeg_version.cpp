/*
 * Reads the version out of ffmpeg's own answer and words the warnings about the ffmpeg chosen.
 * `parse_ffmpeg_version` strips the "n" of a release tag, and `is_old_release` relies on that: it
 * takes a version that doesn't start with a digit for a development build.
 */
#include "core/ffmpeg_version.h"

#include "base/text.h"

#include <fmt/core.h>

#include <cstdint>
#include <sstream>

namespace mavlix::core {
namespace {

/// Builds from the development branch have no number, and count as new.
bool is_old_release(std::string_view version) {
    constexpr std::uint32_t oldest_good_release = 8;
    if (version.empty() || !is_digit(version.front())) return false;
    // Only the major number counts: "7.1.1" gives 7 and is old, "8.0" is not. A number that can't
    // be parsed counts as new.
    const auto release = parse_integer<std::uint32_t>(version.substr(0, version.find_first_of("-.")));
    return release && *release < oldest_good_release;
}

}  // namespace

std::optional<std::string> parse_ffmpeg_version(std::string_view output) {
    std::istringstream first_line{std::string{output.substr(0, output.find('\n'))}};
    std::string program, label, version;
    // The version is the third word: "ffmpeg version n7.1" ends up as "7.1". A line of fewer words
    // gives none.
    if (!(first_line >> program >> label >> version)) return std::nullopt;
    const bool is_release_tag = version.size() > 1 && version[0] == 'n' && is_digit(version[1]);
    return is_release_tag ? version.substr(1) : version;
}

std::vector<std::string> ffmpeg_warnings(const FfmpegInfo& ffmpeg) {
    std::vector<std::string> warnings;
    if (ffmpeg.skipped)
        warnings.push_back(fmt::format("[FFmpeg] The bundled ffmpeg can't run ({}); using {} from PATH instead",
                                       *ffmpeg.skipped, ffmpeg.path.string()));
    if (ffmpeg.version && is_old_release(*ffmpeg.version))
        warnings.push_back(
            fmt::format("[FFmpeg] {} is ffmpeg {}, a release before 8: a live court holds about 1 GB more memory on it",
                        ffmpeg.path.string(), *ffmpeg.version));
    return warnings;
}

}  // namespace mavlix::core
