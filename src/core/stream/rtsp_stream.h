#pragma once

#include "core/stream/drop_guard.h"
#include "core/stream/dropped_frames.h"
#include "core/stream/key_frame_check.h"
#include "core/stream/preview_choice.h"
#include "core/stream/process_roster.h"
#include "core/stream/recorder_revival.h"
#include "core/stream/stream_health.h"
#include "core/stream/stream_lifecycle.h"

namespace mavlix::core {

/// Supervises the three ffmpeg processes of one camera stream: tells when they have started, when they have dropped,
/// and when they work again. Whether and when to restart them is for the `CameraStream` that owns it. The preview and
/// the recorder are their own affair: while the main stream flows, a preview that shows nothing is started again,
/// elsewhere if need be, and a recorder that dies is started again at once on the same feed.
class RtspStream {
public:
    /// The preview address of `args` is the current one of `previews`.
    RtspStream(std::uint16_t port, Generation token, StreamArgs args, PreviewChoice previews, Instant now)
        : port_{port}, token_{token}, args_{std::move(args)}, previews_{std::move(previews)}, health_{now} {
        args_.preview_url = previews_.current().url;
    }

    /// Empties the buffer and starts the processes. Call it once, first.
    RuntimeCommands start(Instant now);

    RuntimeCommands handle_event(const ProcEvent& event, Instant now, const SupervisorContext& context);
    RuntimeCommands handle_event(const event::Timer& timer, Instant now, const SupervisorContext& context);

    /// Kills the processes and recreates them under a new token. The buffer is kept.
    RuntimeCommands restart_all(Instant now);
    RuntimeCommands restart_health_timers(Instant now);

    /// Ends the stream for good, so that its exits are reported as expected.
    RuntimeCommands stop(std::string_view reason);

    /// Ends a stream that never started, and whose exits nobody will listen to.
    RuntimeCommands abandon();

    RuntimeCommands pause_health_checks(Instant now, Duration duration, std::string_view reason);
    RuntimeCommands resume_health_checks(std::string_view reason);
    RuntimeCommands apply_grace(Instant now, Duration duration, std::string_view reason);
    void mark_clip(Instant now) { health_.on_clip(now); }
    /// When each file of the buffer came, for the cut of a clip.
    const SharedArrivals& segment_arrivals() const { return health_.segments().arrivals(); }

    Generation token() const { return token_; }
    const StreamArgs& args() const { return args_; }
    bool is_recording() const { return processes_[StreamProcessKind::Hls].alive; }
    /// From the report of a drop until the processes are recreated. The checks stand still meanwhile.
    bool restarting() const;
    bool first_data_seen() const { return first_data_seen_; }
    std::uint32_t drop_cycles() const { return frame_drops_.drop_cycles().value_or(0); }

private:
    CommandList commands() const { return {port_, token_}; }

    void start_processes(Instant now, Duration startup_timeout, CommandList& out);
    void spawn(StreamProcessKind kind, Instant now, CommandList& out);
    void report_start_failure(std::string text, CommandList& out);
    void report_startup_timeout(CommandList& out);
    void report(command::StreamStatus::Kind kind, CommandList& out) const;
    void mark_exits_expected(std::string reason, CommandList& out);
    void stop_group(CommandList& out);
    void stop_group_and_timers(CommandList& out);
    void prepare_recreate(Instant now, CommandList& out);
    void recreate(Instant now, CommandList& out);

    void emit_stream_dropped(Instant now, std::string_view reason, CommandList& out, bool force = false);
    bool holds_back_duplicate(Instant now, std::string_view reason, bool force, CommandList& out);

    void on_spawn_failed(const event::SpawnFailed& failure, Instant now, CommandList& out);
    void on_preview_frame(Instant now, CommandList& out);
    void on_first_picture(CommandList& out);
    void on_first_frame(Instant now, CommandList& out);
    void on_stderr_line(const event::StderrLine& output, Instant now, CommandList& out);
    void on_exited(const event::Exited& exit, Instant now, CommandList& out);
    void on_group_stopped(Instant now, CommandList& out);
    void on_recorder_died(Instant now, CommandList& out);
    void on_scan(const event::HlsScanned& scan, Instant now, const SupervisorContext& context, CommandList& out);
    void switch_preview_to_full_decode(Instant now, CommandList& out);

    /// Whether the recast's clock still moves, which it does only while the camera sends its main stream.
    bool main_stream_flows(Instant now) const;
    bool may_restart_preview() const;
    /// Whether the start is still judged by whether its preview shows a picture in time.
    bool start_on_trial() const;
    /// Replaces a running preview, so that its end is not taken for a failure of the new one.
    void start_preview(Instant now, CommandList& out);
    void kill_preview(CommandList& out);
    /// Gives the preview that was just started its time to show a picture.
    void time_preview_trial(CommandList& out);
    void on_preview_gave_nothing(Instant now, std::string_view why, CommandList& out);
    void on_preview_ended(const event::Exited& exit, Instant now, CommandList& out);
    void on_preview_retry(Instant now, CommandList& out);
    void search_preview_again(Instant now, CommandList& out);

    std::uint16_t port_;
    Generation token_;  ///< Of the current processes and timers.
    StreamArgs args_;
    PreviewChoice previews_;

    StreamLifecycle state_;
    bool first_data_seen_ = false;
    std::optional<std::string> expected_exit_reason_;
    ProcessRoster processes_;

    StreamHealth health_;
    DropGuard drop_guard_;
    KeyFrameCheck key_frames_;
    DroppedFramesDetector frame_drops_;
    RecorderRevival recorder_revival_;

    bool picture_pending_ = true;    ///< The preview that runs has not shown a picture yet.
    bool preview_on_trial_ = false;  ///< The pending preview retry ends a trial, rather than a pause.
    Duration preview_trial_{};
    std::optional<double> recast_clock_;
    Instant recast_clock_moved_at_;
};

}  // namespace mavlix::core
