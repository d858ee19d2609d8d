#include "app/update/takeover.h"

#include "app/instance/lock.h"
#include "app/service/relaunch.h"
#include "base/version.h"
#include "host/files.h"
#include "host/installer.h"
#include "host/program.h"
#include "store/settings_store.h"

namespace mavlix::app {
namespace {

// A healthy build has the lock in a second; a loaded machine may take many.
constexpr auto takeover_limit = 60s;
constexpr auto look_period = 200ms;
constexpr auto probe_limit = 2s;

// The start line is among the newest lines of its log: at the end of the file, which may be far longer than the 1 MiB
// at which it is rotated when a viewer holds it. Within the minute of the watch the new copy logs far less than this.
constexpr std::size_t log_read_limit = 1 << 20;

Task<bool> lock_is_held() {
    const auto socket = co_await with_timeout(probe_limit, host::connect_to(instance_port()));
    co_return socket && *socket;
}

Task<Result<>> watch(const Takeover& takeover, const host::LaunchedProgram& copy) {
    const auto deadline = monotonic_now() + takeover_limit;
    for (;;) {
        if (const auto code = copy.ended()) co_return fail("it ended with code {}", *code);
        if (co_await lock_is_held() && co_await blocking([&] { return has_logged_start(takeover.log_dir, copy.id()); }))
            co_return Result<>{};
        if (monotonic_now() >= deadline) co_return fail("it had not taken over after {} s", takeover_limit.count());
        co_await sleep_for(look_period);
    }
}

}  // namespace

bool has_logged_start(const std::filesystem::path& log_dir, host::ProcessId copy) {
    const auto line = fmt::format("[Launch] Started pid {} (", copy);
    // The old log too: the log may have been rotated right after the line.
    for (const auto* name : {"main.log", "main.old.log"})
        if (host::read_file_tail(log_dir / name, log_read_limit).value_or("").contains(line)) return true;
    return false;
}

Task<int> hand_over_to_update(Takeover takeover, std::string version) {
    const auto& log = takeover.log;
    const auto& executable = *host::executable_path();
    log.info("Relaunching ({})", core::debug_text(core::RestartReason{core::restart::Update{}}));
    const auto copy = launch_new_copy(log, takeover.command_line);
    co_await takeover.release_lock();

    const auto taken = copy ? co_await watch(takeover, *copy) : fail("it could not be started: {}", copy.error());
    if (taken) {
        log.info("[Updater] Update {} has taken over", version);
        co_await blocking([&] { host::drop_previous_build(executable); });
        log.info("Stopped");
        co_return 0;
    }

    if (copy) copy->kill();
    log.error("[Updater] Update {} did not take over: {}; putting {} back", version, taken.error(), app_version());
    std::ignore = takeover.settings.set(store::keys::update_failure,
                                        fmt::format("the new copy did not take over: {}", taken.error()));
    if (const auto restored = co_await blocking([&] { return host::restore_previous_build(executable); }); !restored)
        log.error("[Updater] Cannot put the previous build back: {}", restored.error());
    if (const auto started = launch_new_copy(log, takeover.command_line); !started) {
        log.error("Relaunch failed: {}", started.error());
        co_return 1;
    }
    log.info("Stopped");
    co_return 0;
}

}  // namespace mavlix::app
