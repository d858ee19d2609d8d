#pragma once

#include "core/camera/init_retry.h"
#include "core/camera/reconnect_cycle.h"
#include "core/camera/stream_camera.h"
#include "core/stream/rtsp_stream.h"

namespace mavlix::core {

/// Keeps one court's camera recording: finds its stream, supervises it, and reconnects without end.
class CameraStream {
public:
    /// `stream_args` lacks only the addresses. The seed keeps cameras that drop together from returning together.
    CameraStream(std::uint16_t port, StreamCamera camera, StreamArgs stream_args, std::uint64_t seed);

    /// Asks for the first probe. Call it once, first.
    RuntimeCommands start();

    /// Takes every event of the camera, its processes and its timers, not only those of its set-up.
    RuntimeCommands init_cam(const CameraEvent& event, Instant now, const SupervisorContext& context);

    /// Stops for good. Afterwards `init_cam` only reports how the processes ended.
    RuntimeCommands stop_streams_cleanup();

    RuntimeCommands pause_health_checks(Instant now, Duration duration, std::string_view reason);
    RuntimeCommands resume_health_checks(std::string_view reason);

    /// Forgives the silence of a machine that slept. Nothing when there is no stream to forgive.
    std::optional<RuntimeCommands> on_power_event(Instant now, Duration grace, std::string_view via);

    /// A clip is being cut from the buffer, which counts as a sign of life.
    void mark_clip(Instant now);

    /// Those of the stream that records now, if any.
    SharedArrivals segment_arrivals() const;

    bool is_recording() const;
    bool is_restarting() const;
    StreamSummary summary() const;
    AlertContext alert_context(WallTime now) const;

private:
    enum class CameraState {
        // The first connection.
        Probing,
        FetchingUris,
        Starting,
        RetryWait,
        GaveUp,
        // The fallback of either connection: set the camera's clock, then log in again.
        TimeSyncing,
        TimeSyncWait,
        Reprobing,
        // From the first frame on.
        Running,
        ReconnectWait,
        ReconnectProbing,
        Reconnected,
        Stopped,
    };

    CommandList commands() const { return {port_, generation_}; }

    /// Moves on to a step with a request or timer of its own. Answers to earlier steps no longer count.
    void enter(CameraState state);

    void on(const event::Probed& answer, CommandList& out);
    void on(const event::RequestFailed& answer, CommandList& out);
    void on(const event::TimeSynced& answer, CommandList& out);
    void on(const event::TimeSyncFailed& answer, CommandList& out);
    void on(const event::StreamUris& answer, CommandList& out);
    void on_own_timer(TimerKind kind, CommandList& out);

    /// Passes the stream's commands on, and acts on each status among them.
    void after_stream_commands(RuntimeCommands stream_commands, CommandList& out);
    void on_status(const command::StreamStatus& status, CommandList& out);

    void on_probe_result(bool has_profile, CommandList& out);
    void on_init_failure(const std::string& error, bool counted, CommandList& out);
    void on_connected(CommandList& out);

    void on_dropped(CommandList& out);
    void schedule_reconnect(CommandList& out);
    void on_reconnected(CommandList& out);
    void on_restart_failed(const std::string& error, CommandList& out);
    void on_reconnect_error(const std::string& error, CommandList& out);
    void on_reconnect_failure(const std::string& error, CommandList& out);
    void on_restored(CommandList& out);

    void start_isapi_fallback(const std::string& error, CommandList& out);
    void on_fallback_failed(const std::string& error, CommandList& out);
    void on_attempt_failed(const std::string& error, CommandList& out);
    void log_fallback(LogLevel level, std::string_view step, std::string_view details, CommandList& out) const;

    std::uint16_t port_;
    StreamCamera camera_;
    StreamArgs stream_args_;

    CameraState state_ = CameraState::Probing;
    Generation generation_ = 1;  ///< Of the request or timer that is awaited.
    Instant last_event_at_;

    std::optional<RtspStream> current_;
    std::optional<RtspStream> retired_;  ///< Only hears how its processes ended.
    Generation stream_generation_ = 0;   ///< The last token of the stream before `current_`.

    InitRetry init_retry_;
    ReconnectCycle reconnect_;
    bool fallback_recovery_pending_ = false;  ///< The fallback brought ONVIF back; the stream has yet to follow.
    bool named_host_logged_ = false;          ///< The addresses are fetched again at every reconnect.
};

}  // namespace mavlix::core
