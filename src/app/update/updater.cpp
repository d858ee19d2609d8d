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

std::vector<std::string> texts_of(const Json& list) {
    std::vector<std::string> texts;
    if (list.is_array())
        for (const auto& item : list)
            if (auto text = json_string(item)) texts.push_back(std::move(*text));
    return texts;
}

std::vector<WallTime> times_of(const Json& list) {
    std::vector<WallTime> times;
    if (list.is_array())
        for (const auto& item : list)
            if (item.is_number_integer()) times.push_back(from_unix_ms(item.get<std::int64_t>()));
    return times;
}

}  // namespace

Task<std::optional<std::string>> Updater::run() {
    const bool follows_install = take_pending_update();
    if (!updates_enabled()) {
        save_app_version();
        co_return std::nullopt;
    }

    ui_.set_updater_status("Checking for updates...");
    const auto installed = co_await check_and_install(follows_install);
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
    co_return installed.value_or(std::nullopt);
}

bool Updater::take_pending_update() {
    const auto pending = json_string(settings_.get(store::keys::pending_update));
    const auto failure = json_string(settings_.get(store::keys::update_failure));
    if (!pending) return false;
    std::ignore = settings_.set(store::keys::pending_update, nullptr);
    std::ignore = settings_.set(store::keys::update_failure, nullptr);
    if (*pending == app_version()) return true;

    // Whatever the feed says, a version that did not come up is not tried again: it would be installed at every start.
    auto refused = settings_.get(store::keys::refused_updates);
    if (!refused.is_array()) refused = Json::array();
    refused.push_back(*pending);
    std::ignore = settings_.set(store::keys::refused_updates, std::move(refused));

    const auto reason = failure.value_or(fmt::format("it was installed, but this is still {}", app_version()));
    log_.error("[Updater] Update {} did not come up: {}; it is not installed again", *pending, reason);
    notifier_.report_event(
        core::alert_payload({{"type", "update_failed"},
                             {"version", *pending},
                             {"currentVersion", app_version()},
                             {"error", reason},
                             {"updateTime", iso_timestamp(wall_now())}},
                            fmt::format("Update to {} failed: {}; {} runs on", *pending, reason, app_version())));
    return true;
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

Task<Result<std::optional<std::string>>> Updater::check_and_install(bool follows_install) {
    const auto kind = host::release_kind();
    const auto feed_url = core::expand_feed_url(launch_.config.update_feed, kind.target, kind.arch, app_version());
    log_.info("[Updater] Checking {}", feed_url);
    const auto release = co_await check_for_update(
        feed_url, update_request_headers(load_machine_id(launch_.user_data_dir), settings_.club_id()));
    if (!release) co_return fail(release.error());
    if (!*release) co_return std::nullopt;

    const auto& version = (*release)->version;
    if (const auto held = core::hold_back(install_history(follows_install), version, wall_now())) {
        log_.warn("[Updater] {}", *held);
        co_return std::nullopt;
    }
    // Checked before a byte is fetched: the trusted comment is signed apart from the package.
    const auto signature = core::MinisignSignature::read((*release)->signature, launch_.config.update_public_key);
    if (!signature) co_return fail("Update download failed: {}", signature.error());
    if (auto vouched =
            core::check_signed_version(core::signed_version(signature->trusted_comment()), version, app_version());
        !vouched)
        co_return fail("Update download failed: {}", vouched.error());

    const auto installed = co_await download_and_install(**release, *signature);
    if (!installed) co_return fail(installed.error());
    if (!*installed) co_return std::nullopt;
    record_install(version);
    co_return version;
}

Task<Result<bool>> Updater::download_and_install(const core::Release& release,
                                                 const core::MinisignSignature& signature) {
    log_.info("[Updater] Update available: {} -> {}", app_version(), release.version);
    ui_.set_updater_status("Update available. Downloading...");
    const auto start = monotonic_now();
    const auto package = co_await download_update(release, signature, launch_.user_data_dir / "updates",
                                                  [this](std::uint8_t percent) { ui_.set_updater_progress(percent); });
    if (!package) co_return fail(package.error());
    if (package->resumed_from > 0)
        log_.info("[Updater] Resumed the download of {} after {} bytes", release.version, package->resumed_from);
    if (!package->complete) {
        log_.warn("[Updater] Update {} not downloaded within {} s ({} bytes so far); it waits for the next start",
                  release.version, std::chrono::duration_cast<std::chrono::seconds>(update_download_limit()).count(),
                  package->size);
        co_return false;
    }

    log_.info("[Updater] Downloaded {:.1f} MB in {:.1f} s", package->size / bytes_per_mb, seconds_since(start));
    ui_.set_updater_progress(100);
    ui_.set_updater_status("Update downloaded. Installing...");
    log_.info("[Updater] Update {} downloaded and verified; installing", release.version);
    co_await sleep_for(install_pause);

    const auto installed = co_await host::install_package(package->file, *host::executable_path(), install_limit);
    std::error_code ignored;
    std::filesystem::remove(package->file, ignored);
    if (!installed) co_return fail("Update install failed: {}", installed.error());
    co_return true;
}

core::InstallHistory Updater::install_history(bool follows_install) const {
    return {.refused = texts_of(settings_.get(store::keys::refused_updates)),
            .installs = times_of(settings_.get(store::keys::update_installs)),
            .follows_install = follows_install};
}

void Updater::record_install(const std::string& version) {
    auto installs = Json::array();
    for (const auto at : core::recent_installs(times_of(settings_.get(store::keys::update_installs)), wall_now()))
        installs.push_back(unix_ms(at));
    installs.push_back(unix_ms(wall_now()));
    std::ignore = settings_.set(store::keys::update_installs, std::move(installs));
    std::ignore = settings_.set(store::keys::pending_update, version);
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
