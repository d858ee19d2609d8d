#include "app/update/updater.h"

#include "app/dashboard/notifier.h"
#include "app/machine/machine_id.h"
#include "app/update/update_feed.h"
#include "base/version.h"
#include "host/installer.h"
#include "host/paths.h"
#include "host/program.h"
#include "link/ui_state.h"
#include "store/settings_store.h"

namespace mavlix::app {
namespace {

// Long enough for the operator to read each status.
constexpr auto no_update_pause = 1s;
constexpr auto error_pause = 2s;
constexpr auto install_pause = 1500ms;

// An installer takes seconds. One that waits for something that never comes would keep every court from recording.
constexpr auto install_limit = 120s;

constexpr double bytes_per_mb = 1024 * 1024;

}  // namespace

Task<bool> Updater::run() {
    if (!updates_enabled()) {
        save_app_version();
        co_return false;
    }

    ui_.set_updater_status("Checking for updates...");
    const auto installed = co_await check_and_install();
    if (!installed) {
        ui_.set_updater_status("Error checking for updates.");
        log_.error("[Updater] {}", installed.error());
        save_app_version();
        co_await sleep_for(error_pause);
    } else if (!*installed) {
        log_.info("[Updater] No update");
        ui_.set_updater_status("No updates found.");
        report_version_change();
        save_app_version();
        co_await sleep_for(no_update_pause);
    } else {
        log_.info("[Updater] Update installed; relaunching");
        save_app_version();  // even a first start leaves its successor something to report
    }
    ui_.clear_updater_status();
    co_return installed.value_or(false);
}

bool Updater::updates_enabled() const {
    const auto& executable = host::executable_path();
    if (launch_.command_line.dev() || !executable || host::paths::is_dev_build_path(*executable)) return false;

    const auto& config = launch_.config;
    if (config.update_feed.empty() || config.update_public_key.empty()) {
        log_.warn("[Updater] no update {} in this build: not checking for updates",
                  config.update_feed.empty() ? "feed" : "public key");
        return false;
    }
    return true;
}

Task<Result<bool>> Updater::check_and_install() {
    const auto just_installed = settings_.get(store::keys::pending_update);
    if (!just_installed.is_null()) std::ignore = settings_.set(store::keys::pending_update, nullptr);

    const auto kind = host::release_kind();
    const auto feed_url = core::expand_feed_url(launch_.config.update_feed, kind.target, kind.arch, app_version());
    log_.info("[Updater] Checking {}", feed_url);
    const auto release = co_await check_for_update(
        feed_url, update_request_headers(load_machine_id(launch_.user_data_dir), settings_.club_id()));
    if (!release) co_return fail(release.error());
    if (!*release) co_return false;

    // A package older than its manifest claims would be installed over and over, and nothing ever recorded.
    const auto& version = (*release)->version;
    if (just_installed == version)
        co_return fail("Update {} was installed, but this is still {}", version, app_version());

    if (const auto installed = co_await download_and_install(**release); !installed) co_return fail(installed.error());
    std::ignore = settings_.set(store::keys::pending_update, version);
    co_return true;
}

Task<Result<>> Updater::download_and_install(const core::Release& release) {
    log_.info("[Updater] Update available: {} -> {}", app_version(), release.version);
    ui_.set_updater_status("Update available. Downloading...");
    const auto start = monotonic_now();
    auto package = co_await download_update(release, launch_.config.update_public_key,
                                            [this](std::uint8_t percent) { ui_.set_updater_progress(percent); });
    if (!package) co_return fail(package.error());

    log_.info("[Updater] Downloaded {:.1f} MB in {:.1f} s", package->size() / bytes_per_mb, seconds_since(start));
    ui_.set_updater_progress(100);
    ui_.set_updater_status("Update downloaded. Installing...");
    log_.info("[Updater] Update {} downloaded and verified; installing", release.version);
    co_await sleep_for(install_pause);

    const auto installed = co_await host::install_package(std::move(*package), *host::executable_path(), install_limit);
    if (!installed) co_return fail("Update install failed: {}", installed.error());
    co_return installed;
}

void Updater::report_version_change() {
    const auto previous = json_string(settings_.get(store::keys::app_version)).value_or("");
    log_.info("Current version: {}, Previous version: {}", app_version(), previous.empty() ? "undefined" : previous);
    if (previous.empty() || previous == app_version()) return log_.info("No version change detected or first install");

    log_.info("Detected version change from {} to {}", previous, app_version());
    notifier_.report_event(core::alert_payload({{"type", "update_installed"},
                                                {"previousVersion", previous},
                                                {"currentVersion", app_version()},
                                                {"updateTime", iso_timestamp(wall_now())}},
                                               fmt::format("App successfully updated to version {}", app_version())));
    if (notifier_.has_agent()) log_.info("Update installation notification sent successfully");
}

void Updater::save_app_version() {
    if (const auto saved = settings_.set(store::keys::app_version, app_version()); !saved)
        log_.warn("[Updater] Couldn't save the version: {}", saved.error());
}

}  // namespace mavlix::app
