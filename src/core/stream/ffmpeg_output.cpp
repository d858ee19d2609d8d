/*
 * Picks numbers out of ffmpeg's progress lines and sorts its other output into log commands. The
 * parsers share one helper that cuts out the word after a key, and then narrow that word to the
 * part that is a number.
 */
#include "core/stream/ffmpeg_output.h"

#include "base/redact.h"
#include "base/text.h"

#include <algorithm>

namespace mavlix::core {
namespace {

/// The word after the first `key`. ffmpeg pads its values with blanks.
std::string_view value_after(std::string_view line, std::string_view key) {
    const auto at = line.find(key);
    if (at == std::string_view::npos) return {};
    const auto rest = trim_start(line.substr(at + key.size()));
    // When no blank follows, the search gives npos and the value runs to the end of the line.
    return rest.substr(0, rest.find_first_of(" \t\r\n"));
}

bool mentions(std::string_view line, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [&](auto word) { return line.contains(word); });
}

bool mentions_error(std::string_view line) { return mentions(line, {"error", "Error"}); }

}  // namespace

std::optional<double> number_after_key(std::string_view line, std::string_view key) {
    const auto value = value_after(line, key);
    return parse_double(value.substr(0, value.find_first_not_of("0123456789.")));
}

std::optional<double> parse_progress_seconds(std::string_view line) {
    const auto parts = split(value_after(line, "time="), ':');
    // "00:01:30.50" gives 90.5. A value without two colons, such as "N/A", gives none.
    if (parts.size() < 3) return std::nullopt;
    const auto hours = parse_double(parts[0]);
    const auto minutes = parse_double(parts[1]);
    const auto seconds = parse_double(parts[2]);
    if (!hours || !minutes || !seconds) return std::nullopt;
    return *hours * 3600 + *minutes * 60 + *seconds;
}

std::optional<double> parse_fps(std::string_view line) {
    const auto word = value_after(line, "fps=");
    // Takes an optional sign, digits, one point and more digits, so "12.5.3" is cut to "12.5".
    auto end = word.find_first_not_of("0123456789", word.starts_with('+') || word.starts_with('-') ? 1 : 0);
    if (end != std::string_view::npos && word[end] == '.') end = word.find_first_not_of("0123456789", end + 1);
    return parse_double(word.substr(0, end));
}

void log_recast_line(std::string_view line, CommandList& out) {
    // The closing statistics count "0 decode errors", which is none.
    const auto probe = replace_all(line, " decode errors", "");
    // The shortened `probe` serves only for matching; the log gets the whole line, with its
    // credentials redacted.
    const auto report = [&](std::string_view trouble) {
        out.error("RAVURE {}: {}", trouble, redact::redact_rtsp_credentials(line));
    };
    if (mentions_error(probe)) report("ERROR");
    if (mentions(probe, {"Connection", "timeout", "refused"})) report("CONNECTION ISSUE");
    if (mentions(probe, {"Invalid", "failed"})) report("FAILURE");
    if (mentions(probe, {"Unsupported", "not supported"})) report("UNSUPPORTED");
}

void log_recorder_line(std::string_view line, CommandList& out) {
    if (mentions_error(line))
        out.error("HLS ERROR: {}", line);
    else
        out.info("HLS: {}", line);
}

}  // namespace mavlix::core
