#pragma once

#include "base/logger.h"
#include "base/result.h"
#include "core/command_line.h"
#include "core/restart_reason.h"
#include "host/program.h"

namespace mavlix::app {

/// Starts the copy that takes over. It waits for the instance lock, which this one holds until it exits.
/// A failure is the caller's to log.
Result<> start_new_copy(const Logger& log, const core::CommandLine& command_line);

/// As `start_new_copy`, for a caller that watches the copy.
Result<host::LaunchedProgram> launch_new_copy(const Logger& log, const core::CommandLine& command_line);

/// The last act of a restart: starts the new copy unless it is already waiting, and gives this one's exit code.
int relaunch(const Logger& log, const core::CommandLine& command_line, const core::RestartReason& reason);

}  // namespace mavlix::app
