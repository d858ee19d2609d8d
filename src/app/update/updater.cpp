/*
 * Carries the update step of a start, from the note of the last install to a new build in place. A
 * newer release from the feed passes the install history, the signed version, the download and the
 * installer, and a stage that stops it decides the outcome, from which the log line, the window
 * text and the fate of the stored version follow. The settings store carries the state from one
 * start to the next, so order matters: the install note is taken before the history is read, and
 * written before the installer runs.
 */
#include "app/update/updater.h"

#include "app/dashboard/notifier.h"
#include "app/machine/machine_id.h"
#include "app/update/update_feed.h"
#include "base/channel.h"
#include "base/version.h"
#include "host/installer.h"
#include "host/paths.h"
#include "host/program.h"
#include "link/ui_state.h"
#include "store/settings_store.h"

#include <atomic>
#include <memory>

namespace mavlix::app {
namespace {

// Long enough for the operator to read the status.
constexpr auto install_pause = 1500ms;

// What the courts wait for a download at most; a longer one goes on while they record.
constexpr auto download_wait = 30s;

// An installer takes seconds. One that waits for something that never comes would keep every court from recording.
constexpr auto install_limit = 120s;

// A double, so that dividing a byte count keeps the fraction: 1572864 bytes are logged as 1.5 MB.
constexpr double bytes_per_mb = 1024 * 1024;

// A setting that is no array, as when nothing was stored yet, gives an empty list, and items that
// are not text are skipped, so a damaged record cannot stop the start.
std::vector<std::string> texts_of(const Json& list) {
    std::vector<std::string> texts;
    if (list.is_array())
        for (const auto& item : list)
            if (auto text = json_string(item)) texts.push_back(std::move(*text));
    return texts;
}

// Reads what record_install() writes: whole milliseconds since the Unix epoch. Items of another
// type are skipped, as in texts_of().
std::vector<WallTime> times_of(const Json& list) {
    std::vector<WallTime> times;
    if (list.is_array())
        for (const auto& item : list)
            if (item.is_number_integer()) times.push_back(from_unix_ms(item.get<std::int64_t>()));
    return times;
}

UpdateStep failed(std::string error) { return {UpdateOutcome::Failed, std::move(error)}; }

// Shared by both ways a partial download can end: within the wait, as the text of the step, or
// after it, as a warning from the download task.
std::string not_downloaded(const std::string& version, const PartPackage& package) {
    return fmt::format("Update {} not downloaded ({} bytes so far: {}); the next start goes on from there", version,
                       package.size, package.stopped);
}

/// Fetches the package for as long as its limits allow, and tells the start of the outcome if it still waits;
/// otherwise it is told here.
Task<> download_task(core::Release release, core::MinisignSignature signature, std::filesystem::path folder,
                     std::function<void(std::uint8_t)> on_progress, Sender<DownloadAnswer> waiting, const Logger& log) {
    auto answer = co_await download_update(release, signature, std::move(folder), std::move(on_progress), log);
    // The answer is not moved in, since the lines below still need it when the receiver has been
    // closed.
    if (waiting.try_send(answer) == SendStatus::Sent) co_return;
    if (const auto* failure = std::get_if<DownloadFailure>(&answer))
        co_return log.error("[Updater] {}", failure->error);
    if (const auto* part = std::get_if<PartPackage>(&answer))
        co_return log.warn("[Updater] {}", not_downloaded(release.version, *part));
    log.info("[Updater] Update {} downloaded and verified; it is installed at the next start", release.version);
}

/// The download goes on past what the courts wait.
struct StillDownloading {};

using DownloadWait = std::variant<Package, PartPackage, DownloadFailure, StillDownloading>;

// Tells three cases apart: an answer, a sender that is gone without one, and a wait that ran out.
// The second must be asked for before the third is assumed, or a task that died would pass for a
// download that is still going on.
Task<DownloadWait> wait_for_download(Receiver<DownloadAnswer>& done, Instant until) {
    auto answer = co_await done.next(until);
    // Lifts the answer into the wider variant, which adds the case that only the waiting side can
    // know.
    if (answer) co_return std::visit([](auto& each) -> DownloadWait { return std::move(each); }, *answer);
    if (done.ended()) co_return DownloadFailure{"Update download failed: the download stopped"};
    co_return StillDownloading{};
}

}  // namespace

Task<UpdateStep> Updater::run() {
    // Done even where updates are disabled, so that an earlier install is settled in any case. It
    // also has to precede the check, because it may add to the refused versions that
    // install_history() reads.
    const bool follows_install = take_pending_update();
    UpdateStep step{UpdateOutcome::Disabled};
    if (updates_enabled()) {
        ui_.set_updater_status("Checking for updates...");
        step = co_await check_and_install(follows_install);
    }

    const auto& told = telling(step.outcome);
    if (!step.text.empty()) log_.write(told.level, "[Updater] " + step.text);
    if (!told.window_text.empty()) ui_.set_updater_status(std::string{told.window_text});
    // Reported before it is saved: the report compares the running version with the stored one,
    // which saving overwrites. After an install neither happens, so the new build still finds the
    // old version and can report the change.
    if (told.version == VersionRecord::Reported) report_version_change();
    if (told.version != VersionRecord::Kept) save_app_version();
    if (told.shown_for > 0s) co_await sleep_for(told.shown_for);
    if (step.outcome != UpdateOutcome::Disabled) ui_.clear_updater_status();
    co_return step;
}

// Settles the note that record_install() left. True means that this start follows an install,
// whether or not the new version came up; false means that there was no note, and then a stored
// failure text is left alone.
bool Updater::take_pending_update() {
    const auto pending = json_string(settings_.get(store::keys::pending_update));
    const auto failure = json_string(settings_.get(store::keys::update_failure));
    if (!pending) return false;
    // Both notes are cleared before the versions are compared, so that one install is judged at
    // one start only. With "2.1.0" noted, a running 2.1.0 ends here, while a running 2.0.0 goes on
    // to refuse 2.1.0.
    std::ignore = settings_.set(store::keys::pending_update, nullptr);
    std::ignore = settings_.set(store::keys::update_failure, nullptr);
    if (*pending == app_version()) return true;

    // Whatever the feed says, a version that did not come up is not tried again: it would be installed at every start.
    auto refused = settings_.get(store::keys::refused_updates);
    // Nothing stored, or something that is not a list, starts a new list, since push_back needs an
    // array.
    if (!refused.is_array()) refused = Json::array();
    refused.push_back(*pending);
    std::ignore = settings_.set(store::keys::refused_updates, std::move(refused));
    save_app_version();  // what the failed build may have stored is no change to report as an update

    // The stored text comes from hand_over_to_update(), which saw the new copy fail. Without it,
    // all that is known is that the running version is not the one installed.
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

// Development runs, and programs whose path is unknown, are turned away without a word; a build
// that lacks its feed or key says so in the log. If both are missing, the feed is the one named.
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

// The checks run from cheap to costly, and the first that fails ends the step: the feed's answer,
// the install history, the signature's form and the version it vouches for. The package's own
// signature can only be checked after the download, which download_update() does.
Task<UpdateStep> Updater::check_and_install(bool follows_install) {
    const auto kind = host::release_kind();
    const auto feed_url = core::expand_feed_url(launch_.config.update_feed, kind.target, kind.arch, app_version());
    log_.info("[Updater] Checking {}", feed_url);
    const auto found = co_await check_for_update(
        feed_url, update_request_headers(load_machine_id(launch_.user_data_dir), settings_.club_id()));
    if (const auto* failure = std::get_if<core::FeedFailure>(&found)) co_return failed(failure->error);
    const auto* release = std::get_if<core::Release>(&found);
    if (!release) co_return UpdateStep{UpdateOutcome::NoUpdate, "No update"};

    // A value here is the reason to hold the release back, and becomes the log text; none lets it
    // through.
    if (auto held = core::hold_back(install_history(follows_install), release->version, wall_now()))
        co_return UpdateStep{UpdateOutcome::HeldBack, std::move(*held)};
    // Checked before a byte is fetched: the trusted comment is signed apart from the package.
    const auto signature = core::MinisignSignature::read(release->signature, launch_.config.update_public_key);
    if (!signature) co_return failed(fmt::format("Update download failed: {}", signature.error()));
    if (auto vouched = core::check_signed_version(core::signed_version(signature->trusted_comment()), release->version,
                                                  app_version());
        !vouched)
        co_return failed(fmt::format("Update download failed: {}", vouched.error()));
    co_return co_await download_and_install(*release, *signature);
}

Task<UpdateStep> Updater::download_and_install(const core::Release& release, const core::MinisignSignature& signature) {
    log_.info("[Updater] Update available: {} -> {}", app_version(), release.version);
    ui_.set_updater_status("Update available. Downloading...");
    // Serves both the deadline of the wait and the duration in the log.
    const auto start = monotonic_now();

    // The download outlives this step when it takes longer than the courts wait; from then on the window no longer
    // shows it.
    auto shown = std::make_shared<std::atomic<bool>>(true);
    // The flag is shared, not captured by reference, because the callback lives on in the download
    // task after this coroutine has returned.
    auto on_progress = [ui = &ui_, shown](std::uint8_t percent) {
        if (*shown) ui->set_updater_progress(percent);
    };
    // One slot is enough: the task sends a single answer, and the slot holds it until the wait
    // picks it up.
    auto done = make_channel<DownloadAnswer>(1);
    // The task gets its own copies of the release and the signature, as it may still run when the
    // caller's are gone. Its handle is kept in a member for the same reason.
    download_ = spawn(co_await this_strand, "update download",
                      download_task(release, signature, launch_.user_data_dir / "updates", std::move(on_progress),
                                    std::move(done.sender), log_));
    // The task shares this strand: nothing can be sent between the end of the wait and the close.
    auto waited = co_await wait_for_download(done.receiver, start + download_wait);
    if (std::holds_alternative<StillDownloading>(waited)) {
        *shown = false;
        // Once this is closed, the task's try_send() no longer succeeds, which is how it knows to
        // log the result itself.
        done.receiver.close();
        co_return UpdateStep{
            UpdateOutcome::PutOff,
            fmt::format("Update {} not downloaded within {} s; it goes on while the courts record, and "
                        "is installed at the next start",
                        release.version, download_wait.count())};
    }
    if (const auto* failure = std::get_if<DownloadFailure>(&waited)) co_return failed(failure->error);
    // Not a failure: the bytes at hand stay on disk, and the next start asks for the rest.
    if (const auto* part = std::get_if<PartPackage>(&waited))
        co_return UpdateStep{UpdateOutcome::PutOff, not_downloaded(release.version, *part)};
    const auto package = std::get<Package>(std::move(waited));

    // The size includes bytes from earlier starts, while the time is that of this start alone, so
    // the two need not give the speed of the line.
    log_.info("[Updater] Downloaded {:.1f} MB in {:.1f} s", package.size / bytes_per_mb, seconds_since(start));
    ui_.set_updater_progress(100);
    ui_.set_updater_status("Update downloaded. Installing...");
    log_.info("[Updater] Update {} downloaded and verified; installing", release.version);
    co_await sleep_for(install_pause);

    if (const auto installed = co_await install(release, package); !installed) co_return failed(installed.error());
    co_return UpdateStep{UpdateOutcome::Installed, "Update installed; relaunching", release.version};
}

// Notes the install, runs the installer, then removes the package. After a success the pending
// note stays, for take_pending_update() to judge at the next start.
Task<Result<>> Updater::install(const core::Release& release, const Package& package) {
    // Without the note, the next start would neither skip its install nor know a version that did not come up.
    if (const auto noted = record_install(release.version); !noted)
        co_return fail("Update {} not installed: the install cannot be noted: {}", release.version, noted.error());
    // The path can be dereferenced because updates_enabled() has already turned away a program
    // without one.
    const auto installed = co_await host::install_package(package.file, *host::executable_path(), install_limit);
    std::error_code ignored;
    // Removed whether or not the install succeeded, so a release that is tried again is downloaded
    // from its first byte.
    std::filesystem::remove(package.file, ignored);
    if (!installed) {
        // Only the pending note is withdrawn; the time of the attempt stays in the install history
        // and counts there.
        std::ignore = settings_.set(store::keys::pending_update, nullptr);  // nothing was put in place to come up
        co_return fail("Update install failed: {}", installed.error());
    }
    co_return Result<>{};
}

// Read from the settings at the time of the call, so a version that take_pending_update() has just
// refused is already in it.
core::InstallHistory Updater::install_history(bool follows_install) const {
    return {.refused = texts_of(settings_.get(store::keys::refused_updates)),
            .installs = times_of(settings_.get(store::keys::update_installs)),
            .follows_install = follows_install};
}

// Writes the time first and the pending version last: if the time cannot be saved, no note is left
// of an install that will not be run. The list is cut to the recent installs on the way, which
// keeps it from growing with each update.
Result<> Updater::record_install(const std::string& version) {
    auto installs = Json::array();
    for (const auto at : core::recent_installs(times_of(settings_.get(store::keys::update_installs)), wall_now()))
        installs.push_back(unix_ms(at));
    installs.push_back(unix_ms(wall_now()));
    if (auto saved = settings_.set(store::keys::update_installs, std::move(installs)); !saved) return saved;
    return settings_.set(store::keys::pending_update, version);
}

void Updater::report_version_change() {
    const auto previous = json_string(settings_.get(store::keys::app_version)).value_or("");
    log_.info("Current version: {}, Previous version: {}", app_version(), previous.empty() ? "undefined" : previous);
    // An empty record means that no version was stored before, so there is no change to tell of.
    if (previous.empty() || previous == app_version()) return log_.info("No version change detected or first install");

    log_.info("Detected version change from {} to {}", previous, app_version());
    notifier_.report_event(core::alert_payload({{"type", "update_installed"},
                                                {"previousVersion", previous},
                                                {"currentVersion", app_version()},
                                                {"updateTime", iso_timestamp(wall_now())}},
                                               fmt::format("App successfully updated to version {}", app_version())));
    // The event is handed over either way; only this line depends on there being an agent.
    if (notifier_.has_agent()) log_.info("Update installation notification sent successfully");
}

// A failed save is only logged, as the step can go on without it. The older record then stays, and
// a later start compares its version with that one.
void Updater::save_app_version() {
    if (const auto saved = settings_.set(store::keys::app_version, app_version()); !saved)
        log_.warn("[Updater] Couldn't save the version: {}", saved.error());
}

}  // namespace mavlix::app
