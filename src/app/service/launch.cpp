#include "app/service/launch.h"

#include "app/instance/lock.h"
#include "app/service/service.h"
#include "base/scheduler.h"
#include "base/version.h"
#include "host/environment.h"
#include "host/exit.h"
#include "host/files.h"
#include "host/main_log.h"
#include "host/paths.h"
#include "host/program.h"
#include "host/stop_signals.h"
#include "net/base_url.h"

namespace mavlix::app {
namespace {

// The service only moves bytes and decides; ffmpeg does the heavy work.
constexpr unsigned worker_threads = 2;

Result<core::StationConfig> load_station_config() {
    const auto named = host::env("MAVLIX_CONFIG");
    const auto path =
        named ? std::filesystem::path{*named} : host::executable_path().value_or("").parent_path() / "station.json";
    const auto text = host::read_file(path);
    if (!text && !named && text.error() == std::errc::no_such_file_or_directory) return core::StationConfig{};
    if (!text) return fail("{}: {}", path.string(), text.error().message());

    auto config = core::parse_station_config(*text);
    if (!config) return fail("{}: {}", path.string(), config.error());
    return config;
}

/// The site is the one address that the environment may name: it is only ever linked to, never sent a key.
core::StationConfig with_site_override(core::StationConfig config) {
    if (const auto site = host::env("MAVLIX_SITE_URL"))
        config.site_url = config.dev_site_url = net::without_trailing_slash(*site);
    return config;
}

host::TcpListener take_lock_or_exit(Scheduler& scheduler, const Logger& log, bool relaunch) {
    auto lock = scheduler.run("lock", acquire_instance_lock(log, relaunch));
    if (!lock) host::exit_saying(1, lock.error());
    if (!*lock) host::exit_saying(lock->error().exit_code, lock->error().message);
    return std::move(**lock);
}

}  // namespace

void run_service_process(const core::CommandLine& command_line, TrayRunner run_tray) {
    host::keep_new_files_private();
    // Failures show when the folders are used.
    std::ignore = host::create_private_directories(host::paths::user_data_dir());
    std::ignore = host::create_private_directories(host::paths::log_dir());

    const host::LogTarget target{host::paths::log_dir(), command_line.dev() || host::env_is_set("MAVLIX_LOG_ECHO")};
    // Until the lock is ours, another copy may be rotating the log.
    const Logger early_log{[&](LogLevel level, std::string_view text) { host::append_log_line(target, level, text); }};
    early_log.info("[Launch] Started pid {} ({}{})", host::process_id(), app_version(), command_line.describe());

    auto config = load_station_config();
    if (!config) {
        early_log.error("[Launch] {}", config.error());
        host::exit_saying(1, config.error());
    }

    Scheduler scheduler{worker_threads};
    auto listener = take_lock_or_exit(scheduler, early_log, command_line.relaunch());

    const auto main_log = host::MainLog::open(target);
    if (!main_log) host::exit_saying(1, fmt::format("cannot open the log: {}", main_log.error()));

    const Launch launch{.command_line = command_line,
                        .config = with_site_override(std::move(*config)),
                        .user_data_dir = host::paths::user_data_dir(),
                        .log_dir = target.directory,
                        .headless = command_line.headless() || host::env_is_set("MAVLIX_HEADLESS"),
                        .log = (*main_log)->logger(),
                        .run_tray = run_tray};

    // This frame is never left, so tasks may refer to the service's members for as long as they run.
    Service service{launch, host::subscribe_stop_signals(scheduler.make_strand())};
    host::exit_program(scheduler.run("run", service.run(std::move(listener))).value_or(1));
}

}  // namespace mavlix::app
