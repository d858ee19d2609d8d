#pragma once

#include "core/stream/command_list.h"

#include <optional>
#include <string_view>

// Reading what a stream's processes write to their error output.
namespace mavlix::core {

/// The number that the value of `key` begins with: 1747.6 for "bitrate=" in "bitrate=1747.6kbits/s".
std::optional<double> number_after_key(std::string_view line, std::string_view key);

/// The "time=" of a progress line, in seconds.
std::optional<double> parse_progress_seconds(std::string_view line);

/// The "fps=" of a progress line.
std::optional<double> parse_fps(std::string_view line);

/// Logs the line once for each class of trouble that it mentions. The recast is verbose, so most lines go unlogged.
void log_recast_line(std::string_view line, CommandList& out);

void log_recorder_line(std::string_view line, CommandList& out);

}  // namespace mavlix::core
