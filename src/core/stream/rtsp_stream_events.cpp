/*
 * Turns process events and timer expiries of one stream into the commands they call for. Both
 * entry points discard what carries an old token, then pass a single CommandList through the
 * handlers, so the order in which a handler adds commands is the order in which they are carried
 * out. Recast deaths, failed spawns and bad health lead to emit_stream_dropped, while a silent
 * preview or a recorder's first death is mended alone if the main stream allows it. A first frame
 * after a recreate completes the recovery.
 */
#include "base/overloaded.h"
#include "core/stream/exit_report.h"
#include "core/stream/ffmpeg_output.h"
#include "core/stream/rtsp_stream.h"

namespace mavlix::core {
namespace {

using enum StreamProcessKind;
using namespace lifecycle;
using Status = command::StreamStatus;

// The drop reason shared by failed spawns, dropped-frame alerts and recast deaths, whose details
// go out in a log line or alert of their own.
constexpr std::string_view unspecified = "unspecified";

}  // namespace

RuntimeCommands RtspStream::handle_event(const ProcEvent& event, Instant now, const SupervisorContext& context) {
    // Processes killed for a restart can still deliver output and exits. Under the new token these
    // must not touch the roster of their successors.
    if (event.token != token_) return {};
    auto out = commands();
    std::visit(Overloaded{
                   [&](const event::Started& started) {
                       // The pid kept here is the one kill_preview kills and on_exited compares
                       // with late exits; the start time is the base for the "ms after start"
                       // lines and the key frame check.
                       auto& process = processes_[started.kind];
                       process.alive = true;
                       process.pid = started.pid;
                       process.started = now;
                   },
                   [&](const event::SpawnFailed& failure) { on_spawn_failed(failure, now, out); },
                   [&](const event::PreviewFrame&) { on_preview_frame(now, out); },
                   [&](const event::StderrLine& output) { on_stderr_line(output, now, out); },
                   [&](const event::Exited& exit) { on_exited(exit, now, out); },
                   [&](const event::HlsScanned& scanned) { on_scan(scanned, now, context, out); },
                   [&](const event::GroupStopped&) { on_group_stopped(now, out); },
               },
               event.what);
    return out.take();
}

RuntimeCommands RtspStream::handle_event(const event::Timer& timer, Instant now, const SupervisorContext& context) {
    if (timer.generation != token_) return {};
    auto out = commands();
    switch (timer.kind) {
    case TimerKind::PreviewTimeout:
        if (const auto silence = health_.on_preview_timeout(now, context, out)) {
            // If the recast's clock moved in the last 5 seconds and both recast and recorder live,
            // the silence is the preview's own. Otherwise it counts as the camera's, and the whole
            // stream is dropped.
            if (main_stream_flows(now) && may_restart_preview()) {
                out.warn("No preview data for {} seconds while the main stream flows; restarting the preview alone",
                         *silence / 1s);
                search_preview_again(now, out);
                break;
            }
            out.untagged(LogLevel::Info, "No data received for {} seconds, emitting stream-dropped", *silence / 1s);
            out.untagged(LogLevel::Info, "Killing processes for stream restart...");
            emit_stream_dropped(now, "preview-data-timeout", out);
        }
        break;
    case TimerKind::StreamHealth:
        if (health_.on_health_tick(now, context, processes_.alive_count(), restarting(), out))
            emit_stream_dropped(now, "health-check-no-active-pids", out);
        break;
    case TimerKind::HlsSegments:
        // Only asks for the listing. The answer comes back as an HlsScanned event under the same
        // token and is judged in on_scan.
        if (health_.timers_running()) out.add(command::ScanHls{port_, token_});
        break;
    case TimerKind::StartupTimeout:
        // Once data has been seen the start is settled, so an expiry that still arrives must not
        // advance the preview address.
        if (first_data_seen_) break;
        if (restarting())
            report_startup_timeout(out);
        else
            on_preview_gave_nothing(now, fmt::format("no frame within {}s", preview_trial_ / 1s), out);
        break;
    case TimerKind::DropGuardReset: drop_guard_.on_timer(out); break;
    case TimerKind::Recreate: recreate(now, out); break;
    case TimerKind::PreviewRetry: on_preview_retry(now, out); break;
    default: break;
    }
    return out.take();
}

void RtspStream::on_spawn_failed(const event::SpawnFailed& failure, Instant now, CommandList& out) {
    out.error("Failed to start {}: {}", display_name(failure.kind), failure.error);
    report_start_failure(failure.error, out);
    emit_stream_dropped(now, unspecified, out);
}

void RtspStream::on_preview_frame(Instant now, CommandList& out) {
    // Must precede the key frame check: on_first_picture cancels the PreviewRetry timer, and after
    // a switch to full decode that would be the new preview's trial.
    if (std::exchange(picture_pending_, false)) on_first_picture(out);
    if (key_frames_.on_preview_frame(now)) switch_preview_to_full_decode(now, out);
    // The last frame of processes that are being killed must not pass for a start: nothing would restart them.
    if (!first_data_seen_ && !restarting()) on_first_frame(now, out);
    health_.on_preview_frame(now, restarting(), out);
}

// Also called by on_preview_gave_nothing without any frame, when the recast's clock proves that
// the camera sends.
void RtspStream::on_first_frame(Instant now, CommandList& out) {
    first_data_seen_ = true;
    out.cancel_timer(TimerKind::StartupTimeout);
    report(Status::Kind::Ready, out);
    const bool restored = with_start_state(state_, [](auto& state) {
        // Read before the assignment, after which the state holds Running and the two cases look
        // alike. Starting gives false and reports Ready alone; Recreated gives true and reports
        // Restored as well.
        const bool recreated = std::holds_alternative<Recreated>(state);
        if (recreated || std::holds_alternative<Starting>(state)) state = Running{};
        return recreated;
    });
    if (!restored) return;

    // From here on, an exit that looks stopped is no longer explained by the restart that has just
    // ended.
    expected_exit_reason_.reset();
    out.info("New TCP server created");
    out.untagged(LogLevel::Info, "Data flow restored, emitting stream-restored");
    health_.failures().on_restored(out);
    health_.start_timers(now, out);
    report(Status::Kind::Restored, out);
}

void RtspStream::on_stderr_line(const event::StderrLine& output, Instant now, CommandList& out) {
    const auto& [kind, line] = output;
    const bool first = std::exchange(processes_[kind].first_output_pending, false);
    const auto since_start = elapsed(processes_[kind].started, now);
    if (kind == Hls) {
        if (first) out.info("HLS first output received ({}ms after start)", since_start.count());
        log_recorder_line(line, out);
    }
    if (kind != Ravure) return;

    const auto progress = parse_progress_seconds(line);
    // Only a larger value counts as movement: with 12.0, 12.5, 12.5 the time stays that of the
    // second line. The comparison has to come before the new value is stored.
    if (progress && (!recast_clock_ || *progress > *recast_clock_)) recast_clock_moved_at_ = now;
    // Stored even when it is lower, so a clock that falls from 300.0 to 0.5 counts as moving again
    // at 1.0, not only past 300.0.
    if (progress) recast_clock_ = progress;
    if (progress && key_frames_.on_recast_progress(*progress, processes_[Preview].started, now))
        switch_preview_to_full_decode(now, out);
    if (first) out.info("Ravure first output ({}ms after start)", since_start.count());
    log_recast_line(line, out);
    if (auto drops = frame_drops_.feed(line)) {
        // Built first, because the next line moves the drops away.
        auto message = fmt::format("[RAVURE {} {} cases of dropped frames on camera", port_, drops->allowed);
        out.add(command::Alert{port_, std::move(*drops), std::move(message)});
        emit_stream_dropped(now, unspecified, out);
    }
}

void RtspStream::switch_preview_to_full_decode(Instant now, CommandList& out) {
    // The switch goes one way: once full_preview is set, later calls end here.
    if (args_.full_preview || !processes_[Preview].alive) return;
    // The stop has already gone out, and would miss a preview started now.
    if (restarting() || std::holds_alternative<Stopping>(state_)) return;
    out.info("Sub-stream keyframe interval too long for keyframe preview; switched to full decode");
    args_.full_preview = true;
    report(Status::Kind::FullDecodePreview, out);
    start_preview(now, out);
    // Before the first data the startup timer already running goes on judging the preview; a trial
    // here would start that timer afresh.
    if (first_data_seen_) time_preview_trial(out);
}

void RtspStream::on_exited(const event::Exited& exit, Instant now, CommandList& out) {
    auto& process = processes_[exit.kind];
    if (exit.kind == Preview) {
        // A preview that was replaced may end after its successor has started.
        if (exit.pid == 0 || exit.pid == process.pid) process.alive = false;
        // With preview 410 replaced by 422, the late exit of 410 matches neither check and changes
        // nothing. An exit without a pid clears alive but schedules no retry.
        if (exit.pid != 0 && exit.pid == process.pid) on_preview_ended(exit, now, out);
        return;
    }
    process.alive = false;
    // A reason alone does not excuse an exit: one that does not look stopped is reported as
    // unexpected even during a planned restart.
    const auto expected_for = looks_stopped(exit) ? expected_exit_reason_ : std::nullopt;
    report_exit(exit, expected_for, args_.rtsp_url, out);
    if (expected_for || !died_unasked(state_, exit)) return;
    if (exit.kind == Hls) return on_recorder_died(now, out);
    // Code 0 is a death too: ffmpeg takes a camera that closes its connection for the end of a file. So is an end by
    // our own kill that no stop asked for. Somebody else's kill, the out-of-memory killer's among them, comes as a
    // code.
    if (exit.code)
        out.error("Ravure FFmpeg died unexpectedly (code: {}), triggering stream recovery", *exit.code);
    else
        out.error("Ravure FFmpeg was killed unexpectedly (signal: {}), triggering stream recovery",
                  signal_text(exit.signal));
    emit_stream_dropped(now, unspecified, out);
}

void RtspStream::on_group_stopped(Instant now, CommandList& out) {
    processes_.mark_all_ended();
    clear_drop_flag(state_, &Dropped::group_stopping);
    // Only a stream in Stopping goes on to its recreate from here; otherwise just the roster and
    // the flag change.
    if (std::holds_alternative<Stopping>(state_)) prepare_recreate(now, out);
}

void RtspStream::on_recorder_died(Instant now, CommandList& out) {
    // Without the recast there is no feed to read again, and its own end rebuilds the stream.
    if (!processes_[Ravure].alive) return;
    if (!recorder_revival_.on_death(now)) {
        // Left to the health checks, a stream that has just started or been rebuilt would wait out their start-up
        // grace unrecorded.
        out.warn("HLS process died again within {}s of its restart; restarting the stream now",
                 RecorderRevival::calm / 1s);
        // Set before the drop, so that the exits it causes find their reason in on_exited.
        mark_exits_expected("hls-restart:recorder-died-again", out);
        return emit_stream_dropped(now, "recorder-died-again", out);
    }
    // Also before the first segment: the health checks would wait out their start-up grace. The recorder appends to
    // its playlist, so the buffer and its numbering go on across the gap.
    out.warn("HLS process died while the recast runs; starting it again on the same feed, keeping the buffer");
    // Lets on_stderr_line log the new recorder's first output, as the old one has used up the
    // flag.
    processes_[Hls].first_output_pending = true;
    spawn(Hls, now, out);
}

void RtspStream::on_scan(const event::HlsScanned& scan, Instant now, const SupervisorContext& context,
                         CommandList& out) {
    const auto restart = health_.on_scan(scan, args_.hls_dir, now, context, restarting(), out);
    if (!restart) return;
    mark_exits_expected("hls-restart:" + restart->reason, out);
    emit_stream_dropped(now, restart->reason, out, restart->force);
    if (!restarting()) health_.segments().drop_restart_request();  // held back as a duplicate drop
}

}  // namespace mavlix::core
