/*
 * Brings the service up in two halves, with the update between them. prepare opens the settings,
 * checks the account and configures the notifier; start_up then builds what records, from ffmpeg
 * and the job store to the streams. Stages fill members that later ones dereference without a
 * check, so their order is a rule: settings_ before the account is shown, uploads_ before the
 * runtime, runtime_ before buttons and maintenance. The account check, the scoreboard and the
 * uploads are skipped when api_ is empty.
 */
#include "app/service/service.h"

#include "app/account/access.h"
#include "app/commands/context.h"
#include "app/commands/stored_view.h"
#include "app/machine/machine_probe.h"
#include "app/maintenance/beacon.h"
#include "app/maintenance/no_stream_monitor.h"
#include "app/maintenance/remote_restart.h"
#include "app/maintenance/scheduled_restart.h"
#include "app/maintenance/wake_watch.h"
#include "app/telemetry/log_upload.h"
#include "app/telemetry/sampler.h"
#include "app/update/updater.h"
#include "host/desktop.h"
#include "host/environment.h"
#include "host/paths.h"
#include "media/encoder_trials.h"
#include "media/ffmpeg_selection.h"

namespace mavlix::app {
namespace {

// Text that does not parse as an IP address gives loopback, and so does a host name, as nothing is
// resolved here. The overload with an error code does not throw on such text, so a typo cannot end
// the start-up.
asio::ip::address fanout_bind_address() {
    boost::system::error_code invalid;
    const auto address = asio::ip::make_address(host::env("MAVLIX_FANOUT_BIND").value_or(""), invalid);
    return invalid ? asio::ip::address_v4::loopback() : address;
}

}  // namespace

Task<> Service::prepare() {
    if (!launch_.headless) co_await join_desktop();
    log_.info("App starting...");
    open_settings();
    // Already now, or a slow check would offer the sign-in to a club that is set up, and a failed one wipes the store.
    show_stored_account(std::nullopt);
    auto sign_out_message = co_await check_account();
    co_await start_scoreboard();
    co_await notifier_.configure(*settings_);
    // Shown a second time because the check may have changed the store since the first; this call
    // also carries the message of the check, if there is one.
    show_stored_account(std::move(sign_out_message));
    show_startup_info();
}

Task<> Service::start_up() {
    co_await select_ffmpeg();
    co_await open_job_store();
    // Must come before start_runtime and the streams, which could write over the footage. The
    // presses are then held in this frame until recover_presses, the last stage, when the streams
    // have been started.
    auto presses = co_await spare_stored_presses();
    co_await start_runtime();
    // Runs beside the rest of the start-up, so that recording does not wait for the encoder
    // trials. It uses streams_, hence its place after start_runtime.
    machine_probe_ = spawn(co_await this_strand, "machine probe", machine_probe_task());
    co_await start_buttons();
    co_await start_maintenance();
    co_await streams_->start_streams();
    co_await recover_presses(std::move(presses));
}

Task<> Service::join_desktop() {
    // What the tray sends through this sender waits in the queue until the event loop reads it,
    // which is after the whole start-up.
    tray_.emplace(launch_.run_tray, make_strand(co_await this_strand), log_, link_.commands.sender);
    if (const auto outcome = co_await blocking(&host::register_autostart))
        log_.info("[Autostart] {}", *outcome);
    else
        log_.warn("[Autostart] not registered: {}", outcome.error());
}

void Service::open_settings() {
    settings_ = store::SettingsStore::open(launch_.user_data_dir / "config.json", launch_.config.store_key, log_);
}

Task<std::optional<std::string>> Service::check_account() {
    std::optional<std::string> refusal;
    // A stop signal ends the wait for a slow check. The signal is only noticed here, not taken:
    // start-up goes on, and the event loop finds it and stops.
    if (api_) co_await race(check_account_at_launch({*api_, *settings_, log_}, refusal), stop_signals_.ready());
    co_return refusal;
}

Task<> Service::start_scoreboard() {
    const auto strand = make_strand(co_await this_strand);
    if (api_) scoreboard_.emplace(strand, *api_, log_, link_.ui_state, launch_.scoreboard_page_url());
}

void Service::show_stored_account(std::optional<std::string> sign_out_message) {
    sync_ui_from_store(*settings_, launch_.config, link_.ui_state);
    link_.ui_state.set_account(json_field_text(settings_->user(), "email"), std::move(sign_out_message));
}

void Service::show_startup_info() {
    link_.ui_state.set_startup_info(json_field_text(settings_->get(store::keys::club_details), "name"));
    show_notifier_state(notifier_, link_.ui_state);
}

Task<std::optional<std::string>> Service::install_update() {
    // A stop must not wait for the step; a download that the courts do not wait for goes on for the station's run.
    updater_.emplace(launch_, *settings_, notifier_, link_.ui_state);
    std::optional<UpdateStep> step;
    co_await race(store_into(step, updater_->run()), stop_signals_.ready());
    // An empty step means that a stop signal won the race. Like an outcome other than Installed,
    // it sends this version on to start_up.
    if (!step || step->outcome != UpdateOutcome::Installed) co_return std::nullopt;
    co_return step->version;
}

Task<> Service::select_ffmpeg() {
    ffmpeg_ = co_await media::select_ffmpeg(host::env("MAVLIX_FFMPEG"), host::paths::program_dir());
    for (const auto& warning : core::ffmpeg_warnings(ffmpeg_)) log_.write(LogLevel::Warn, warning);
}

Task<> Service::open_job_store() {
    uploads_.emplace(make_strand(co_await this_strand), launch_.user_data_dir, log_);
    co_await uploads_->open();
}

Task<> Service::start_runtime() {
    const auto strand = make_strand(co_await this_strand);
    microphones_.emplace(strand, log_);
    // Dereferences uploads_ and microphones_, so the job store and the microphones must exist by
    // now. The runtime below is in turn given these outputs.
    outputs_.emplace(StationOutputs::Receivers{strand, log_, link_, notifier_, *uploads_, *microphones_, live_});
    spawn(make_strand(strand), "telemetry", telemetry_task(telemetry_, launch_.user_data_dir, window_, *outputs_));

    const runtime::RuntimeConfig config{.ffmpeg = ffmpeg_.path,
                                        .hls_root = launch_.hls_dir(),
                                        .clip_root = launch_.clip_dir(),
                                        .fanout_bind = fanout_bind_address()};
    runtime_.emplace(strand, config, devices_, *outputs_);
    // The handle is kept because stop_runtime joins it to learn that the streams have ended.
    supervisor_ = spawn(strand, "runtime", runtime_->run());
    streams_.emplace(StreamsContext{*settings_, runtime_->handle(), devices_, *microphones_, link_.ui_state, log_,
                                    first_stream_port()});
}

Task<> Service::start_buttons() {
    constexpr std::uint16_t default_lan_port = 7578;
    buttons_.emplace(make_strand(co_await this_strand), log_, runtime_->handle(), notifier_, link_.ui_state, *uploads_);
    buttons_->start_server(host::env_port("MAVLIX_LAN_PORT", default_lan_port), launch_.config.buttons_key);
    buttons_->start_heartbeat_monitor();
}

Task<> Service::start_uploads() {
    // Recording and queueing need no backend, so this is a warning and not a failure. The log call
    // returns void, which lets co_return log and leave in one statement.
    if (!api_) co_return log_.warn("[VideoWorker] no API key in this build: clips are queued but not uploaded");
    log_.info("[VideoWorker] uploading to {}", launch_.backend_url());
    uploads_->start_worker(*api_);
    spawn(co_await this_strand, "log upload",
          log_worker_task(*api_, {launch_, *settings_, notifier_.machine, telemetry_}));
}

Task<> Service::start_maintenance() {
    const auto strand = make_strand(co_await this_strand);
    spawn(strand, "wake watch", wake_watch_task(log_, notifier_.heartbeat, runtime_->handle(), link_.ui_state));
    co_await start_uploads();
    if (!host::env_is_set("MAVLIX_NO_BEACON")) spawn(strand, "beacon", beacon_task(log_));
    uploads_->start_retention(launch_.clip_dir());

    remote_restart::accept_requests(restart_context_, *settings_);
    // Counted once, at the start: mappings that change later do not alter the number that the
    // monitor works with.
    const auto cameras = json_array_or_empty(settings_->camera_mappings()).size();
    spawn(strand, "no-stream monitor", no_stream_monitor_task(restart_context_, cameras, outputs_->stream_started));
    scheduled_restart::schedule(strand, restart_context_);
}

Task<> Service::machine_probe_task() {
    // The trials run the ffmpeg that select_ffmpeg chose, so this task may start only after that
    // stage.
    const auto probe = co_await media::probe_encoders(media::FfmpegRunner{ffmpeg_.path}, core::encoder_candidates());
    core::log_encoder_probe(log_, probe);
    link_.ui_state.set_encoder(probe.selected);
    // The probe may end before or after start_streams, so the streams are told of the encoder here
    // instead of being given it when they are made.
    co_await streams_->set_encoder(probe.selected);
    notifier_.machine.set(co_await probe_machine(launch_.user_data_dir, ffmpeg_, probe, log_));
}

}  // namespace mavlix::app
