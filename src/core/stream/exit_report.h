#pragma once

#include "core/stream/command_list.h"

namespace mavlix::core {

/// Whether the exit looks like the answer to a stop, rather than a death that happened to come at the same time.
bool looks_stopped(const event::Exited& exit);

/// Logs how the recast or the recorder ended. `expected_for` is why the station stopped it, when it did.
void report_exit(const event::Exited& exit, const std::optional<std::string>& expected_for, std::string_view rtsp_url,
                 CommandList& out);

}  // namespace mavlix::core
