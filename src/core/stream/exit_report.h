#pragma once

#include "core/stream/command_list.h"

namespace mavlix::core {

/// Whether the exit looks like the answer to a stop, rather than a death that happened to come at the same time.
bool looks_stopped(const event::Exited& exit);

/// As "SIGKILL", "SIGTERM", "SIG11" or "null".
std::string signal_text(std::optional<int> signal);

/// The signal that somebody other than the station ended the process with, which the system reports as the exit code
/// 128 + n.
std::optional<int> outside_signal(const event::Exited& exit);

/// Logs how the recast or the recorder ended. `expected_for` is why the station stopped it, when it did.
void report_exit(const event::Exited& exit, const std::optional<std::string>& expected_for, std::string_view rtsp_url,
                 CommandList& out);

}  // namespace mavlix::core
