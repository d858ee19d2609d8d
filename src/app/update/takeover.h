#pragma once

#include "base/logger.h"
#include "base/task.h"
#include "core/command_line.h"
#include "host/program.h"

#include <filesystem>
#include <functional>
#include <string>

namespace mavlix::store {
class SettingsStore;
}

namespace mavlix::app {

/// What the hand-over to a newly installed build needs of the station that is leaving.
struct Takeover {
    const Logger& log;
    const core::CommandLine& command_line;
    store::SettingsStore& settings;
    std::filesystem::path log_dir;
    std::function<Task<>()> release_lock;
};

/// Starts the new build and stays until it has taken over: it holds the instance lock and has logged its start. One
/// that ends or has not taken over within a minute is ended, the previous build is put back and started, and the
/// failure is left for it to report. Gives this process's exit code.
Task<int> hand_over_to_update(Takeover takeover, std::string version);

/// Whether the copy with that process id has logged its start, among the newest lines of the log in `log_dir`.
bool has_logged_start(const std::filesystem::path& log_dir, host::ProcessId copy);

}  // namespace mavlix::app
