/*
 * Starts a second process from this program's own executable and reports how that went.
 * launch_new_copy logs the attempt and its duration, start_new_copy does the same but drops the
 * handle of the process, and relaunch turns the outcome into an exit code.
 */
#include "app/service/relaunch.h"

#include "host/environment.h"
#include "host/paths.h"
#include "host/program.h"

namespace mavlix::app {
namespace {

// Text for the log only: an unknown path is described rather than returned as a failure, because
// the launch that follows meets the same error and reports it.
std::string describe_relaunch() {
    const auto& executable = host::executable_path();
    if (!executable) return fmt::format("(path unknown: {})", executable.error());
    return host::paths::display_path(*executable, host::env("HOME").value_or(""));
}

Result<host::LaunchedProgram> spawn_new_copy(const core::CommandLine& command_line) {
    const auto& executable = host::executable_path();
    if (!executable) return fail(executable.error());
    return host::LaunchedProgram::launch(*executable, command_line.relaunch_args());
}

}  // namespace

Result<host::LaunchedProgram> launch_new_copy(const Logger& log, const core::CommandLine& command_line) {
    log.info("[Restart] Starting new copy: {}", describe_relaunch());
    const auto start = monotonic_now();
    auto started = spawn_new_copy(command_line);
    if (started) log.info("[Restart] New copy started ({:.1f} s)", seconds_since(start));
    return started;
}

Result<> start_new_copy(const Logger& log, const core::CommandLine& command_line) {
    if (auto started = launch_new_copy(log, command_line); !started) return fail(started.error());
    return {};
}

int relaunch(const Logger& log, const core::CommandLine& command_line, const core::RestartReason& reason) {
    log.info("Relaunching ({})", core::debug_text(reason));
    // For such a reason the new copy was started before the event loop stopped, so a launch here
    // would leave two of them waiting for the lock.
    if (!core::starts_new_copy_first(reason)) {
        if (const auto started = start_new_copy(log, command_line); !started) {
            log.error("Relaunch failed: {}", started.error());
            return 1;
        }
    }
    log.info("Stopped");
    return 0;
}

}  // namespace mavlix::app
