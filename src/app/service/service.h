#pragma once

#include "app/buttons/button_events.h"
#include "app/dashboard/notifier.h"
#include "app/instance/operator_window.h"
#include "app/live/stream_control.h"
#include "app/maintenance/restart_context.h"
#include "app/scoreboard/scoreboard_client.h"
#include "app/service/launch.h"
#include "app/streams/station_outputs.h"
#include "app/streams/streams.h"
#include "app/telemetry/pending_samples.h"
#include "app/update/updater.h"
#include "app/uploads/clip_uploads.h"
#include "backend/api_client.h"
#include "base/channel.h"
#include "core/ffmpeg_version.h"
#include "core/restart_reason.h"
#include "link/shared.h"
#include "runtime/runtime.h"
#include "store/settings_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::app {

/// The run of the service: it owns the station's components, starts them in order, waits for a reason to stop,
/// and stops them. It is only wiring: each component is handed the few things that it needs, never the service.
class Service {
public:
    Service(const Launch& launch, Receiver<std::string_view> stop_signals);

    /// Gives the exit code of the process.
    Task<int> run(host::TcpListener instance_lock);

private:
    /// Why the event loop ended, and whether a new copy takes over.
    struct Stop {
        std::string cause;
        std::optional<core::RestartReason> restart;
    };

    /// None when the station has no backend to talk to.
    static std::optional<backend::ApiClient> make_backend_client(const Launch& launch);

    Task<int> serve();
    Task<int> hand_over(std::string version);
    Task<> release_instance_lock();

    // startup.cpp. No stage can keep the station from recording: each logs its failure and goes on.
    Task<> prepare();
    Task<> join_desktop();
    void open_settings();
    Task<std::optional<std::string>> check_account();
    Task<> start_scoreboard();
    void show_stored_account(std::optional<std::string> sign_out_message);
    void show_startup_info();
    /// The version that is now in place and takes over, if one is.
    Task<std::optional<std::string>> install_update();
    Task<> start_up();
    Task<> select_ffmpeg();
    Task<> open_job_store();
    Task<> start_runtime();
    Task<> start_buttons();
    Task<> start_uploads();
    Task<> start_maintenance();
    Task<> machine_probe_task();

    // press_recovery.cpp
    Task<std::vector<core::StoredPress>> spare_stored_presses();
    Task<> recover_presses(std::vector<core::StoredPress> presses);

    // event_loop.cpp
    Task<Stop> wait_for_stop();
    Task<std::optional<Stop>> take_next_event();
    Task<std::optional<Stop>> on_restart_request(core::RestartReason reason);
    Task<std::optional<Stop>> on_command(link::Command command);

    // shutdown.cpp
    Task<int> shut_down(Stop stop);
    Task<> end_broadcasts();
    Task<> stop_runtime();
    int finish(std::optional<core::RestartReason> restart);

    static constexpr std::size_t restart_queue_size = 4;

    const Launch& launch_;
    const Logger& log_;
    Receiver<std::string_view> stop_signals_;
    Channel<core::RestartReason> restarts_ = make_channel<core::RestartReason>(restart_queue_size);
    link::LinkShared link_;
    OperatorWindow window_{launch_.command_line, link_, log_};
    const std::optional<backend::ApiClient> api_ = make_backend_client(launch_);
    Notifier notifier_{log_, launch_.backend_url(), launch_.config.api_key};
    TaskHandle instance_;
    RestartContext restart_context_{log_, notifier_, launch_.command_line, restarts_.sender};

    // In the order in which the start-up makes them.
    std::optional<TrayThread> tray_;
    std::optional<store::SettingsStore> settings_;
    std::optional<ScoreboardClient> scoreboard_;
    std::optional<Updater> updater_;
    core::FfmpegInfo ffmpeg_;
    std::optional<ClipUploads> uploads_;
    CameraDevices devices_{log_};
    std::optional<MicRegistry> microphones_;
    StreamControl live_;
    std::optional<StationOutputs> outputs_;
    std::optional<runtime::Runtime> runtime_;
    TaskHandle supervisor_;
    std::optional<Streams> streams_;
    std::optional<ButtonEvents> buttons_;
    PendingSamples telemetry_{launch_.user_data_dir};
    ScopedTask machine_probe_;
};

}  // namespace mavlix::app
