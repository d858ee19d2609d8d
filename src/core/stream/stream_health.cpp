/*
 * Decides from timer ticks, preview frames and folder scans whether a stream has failed, and hands
 * its orders out through the CommandList. Each check first rules out a station that stood still: a
 * very late timer, or a runtime pause in the context, leads to a skip and often to a fresh grace
 * instead of a verdict. The preview is watched by a one-shot timeout that each frame arms anew and
 * by a periodic health tick, while scans go on to SegmentCheck. begin_startup resets the startup
 * grace and the segment silence together.
 */
#include "core/stream/stream_health.h"

#include "core/durations.h"

namespace mavlix::core {
namespace {

// Four of these periods fit into the standstill, so a tick that is merely a little late is not
// taken for a runtime pause.
constexpr Duration check_period = 30s;
constexpr Duration startup_grace = 120s;
constexpr Duration preview_timeout = 15s;
constexpr Duration preview_timeout_at_startup = 60s;
constexpr Duration unhealthy_silence = 30s;
// A timer this late was held up by the machine, not by the camera.
constexpr Duration standstill = 120s;
constexpr Duration timer_slack = 1s;

std::string_view check_name(RuntimePauseCheck check) {
    if (check == RuntimePauseCheck::StreamHealthCheck) return "stream-health-check";
    return check == RuntimePauseCheck::HlsSegmentCheck ? "hls-segment-check" : "preview-timeout";
}

std::string pause_reason(std::string_view cause) { return fmt::format("runtime-pause:{}", cause); }

// For a segment check on port 8001 this gives runtime-pause:hls-segment-check-port-8001.
std::optional<std::string> runtime_pause_key(const SupervisorContext& context) {
    const auto& key = context.runtime_pause_key;
    if (!key) return std::nullopt;
    return fmt::format("{}-port-{}", pause_reason(check_name(key->check)), key->port);
}

bool skipped_for_runtime_pause(std::string_view check, const SupervisorContext& context, CommandList& out) {
    if (context.runtime_pause <= 0s) return false;
    out.info("{} skipped - runtime pause active ({}s remaining, reason: {})", check,
             started_seconds(context.runtime_pause), runtime_pause_key(context).value_or("unknown"));
    return true;
}

}  // namespace

void StreamHealth::start_timers(Instant now, CommandList& out) {
    timers_running_ = true;
    // The first tick is measured from here, so a timer held up before its first tick is noticed
    // too.
    last_health_tick_ = last_segment_tick_ = now;
    for (const auto kind : {TimerKind::StreamHealth, TimerKind::HlsSegments})
        out.add(command::StartInterval{out.port(), kind, out.generation(), check_period});
}

void StreamHealth::stop_timers(CommandList& out) {
    timers_running_ = false;
    // Forgotten ticks keep the time spent stopped from looking like a standstill. The preview
    // timeout is not touched here; disarm_preview_timeout ends it.
    last_health_tick_ = last_segment_tick_ = std::nullopt;
    pause_.reset();
    out.cancel_timer(TimerKind::StreamHealth);
    out.cancel_timer(TimerKind::HlsSegments);
}

void StreamHealth::arm_preview_timeout(Instant now, bool restarting, CommandList& out) {
    if (restarting) return disarm_preview_timeout(out);
    // The grace is looked at when the timer is armed, so a frame 100s after the start still gets
    // 60s, although only 20s of grace are left.
    const auto delay = startup_grace_left(now) > 0s ? preview_timeout_at_startup : preview_timeout;
    preview_timer_ = {now, delay};
    out.start_timer(TimerKind::PreviewTimeout, delay);
}

void StreamHealth::disarm_preview_timeout(CommandList& out) {
    if (std::exchange(preview_timer_, std::nullopt)) out.cancel_timer(TimerKind::PreviewTimeout);
}

void StreamHealth::begin_startup(Instant now) {
    started_at_ = now;
    segments_.forgive(now);
}

Duration StreamHealth::startup_grace_left(Instant now) const { return elapsed(now, started_at_ + startup_grace); }

void StreamHealth::pause(Instant now, Duration duration, std::string_view reason, CommandList& out) {
    // A pause can only be lengthened. With one running until 100s, a request at 50s for 30s would
    // end at 80s and is dropped along with its reason.
    if (duration <= 0s || (pause_ && pause_->until >= now + duration)) return;
    pause_ = {now + duration, std::string{reason}};
    out.info("Pausing HLS health checks for {}s ({})", nearest_seconds(duration), reason);
}

void StreamHealth::resume(std::string_view reason, CommandList& out) {
    if (const auto ended = std::exchange(pause_, std::nullopt))
        out.info("Resuming HLS health checks ({}, previous pause: {})", reason, ended->reason);
}

void StreamHealth::apply_grace(Instant now, Duration duration, std::string_view reason, bool restarting,
                               CommandList& out) {
    last_data_at_ = now;
    // This comes before the timeout is armed, so that the renewed startup grace gives the preview
    // 60s rather than 15s.
    begin_startup(now);
    pause(now, duration, reason, out);
    if (!restarting) arm_preview_timeout(now, restarting, out);
}

void StreamHealth::on_preview_frame(Instant now, bool restarting, CommandList& out) {
    last_data_at_ = now;
    arm_preview_timeout(now, restarting, out);
}

std::optional<Duration> StreamHealth::on_preview_timeout(Instant now, const SupervisorContext& context,
                                                         CommandList& out) {
    // Taking the timer out spends it, so a timeout that arrives after a disarm finds nothing and
    // is ignored.
    const auto timer = std::exchange(preview_timer_, std::nullopt);
    if (!timer) return std::nullopt;

    constexpr auto check = RuntimePauseCheck::PreviewTimeout;
    // Negative when the timeout comes early. Armed at 0s for 15s, one at 136s is 121s late and
    // counts as a standstill. If a frame armed it anew at 10s, the old one arriving at 15s gives
    // -10s and only arms it again; within a second either way, the silence is real.
    const auto lateness = elapsed(timer->at, now) - timer->delay;
    if (lateness > standstill) {
        out.add(command::ReportRuntimePause{{out.port(), check}});
        out.warn("Preview timeout callback fired {}s late. Treating this as a runtime pause and applying {}s grace.",
                 nearest_seconds(lateness), runtime_pause_length / 1s);
        apply_grace(now, runtime_pause_length, pause_reason(check_name(check)), /*restarting=*/false, out);
        return std::nullopt;
    }
    if (skipped_for_runtime_pause("Preview timeout", context, out)) {
        const auto cause = runtime_pause_key(context).value_or(std::string{check_name(check)});
        apply_grace(now, context.runtime_pause, pause_reason(cause), /*restarting=*/false, out);
        return std::nullopt;
    }
    // Early, the timeout was already on its way when a frame or a wake set it anew. Late, the station stood still,
    // and the frames may be waiting in the pipe.
    if (std::chrono::abs(lateness) > timer_slack) {
        arm_preview_timeout(now, /*restarting=*/false, out);
        return std::nullopt;
    }
    return timer->delay;
}

bool StreamHealth::tick_came_late(std::optional<Instant>& last_tick, RuntimePauseCheck check, Instant now,
                                  bool restarting, CommandList& out) {
    // The tick is stored whatever the outcome, so one standstill is reported once per check.
    // Without an earlier tick the gap is zero.
    const auto gap = elapsed(std::exchange(last_tick, now).value_or(now), now);
    if (gap <= standstill) return false;
    out.add(command::ReportRuntimePause{{out.port(), check}});
    out.warn("Detected long runtime pause during {} ({}s since last tick). Applying {}s recovery grace.",
             check_name(check), nearest_seconds(gap), runtime_pause_length / 1s);
    apply_grace(now, runtime_pause_length, pause_reason(check_name(check)), restarting, out);
    return true;
}

bool StreamHealth::on_health_tick(Instant now, const SupervisorContext& context, std::size_t processes_alive,
                                  bool restarting, CommandList& out) {
    // A tick still under way after stop_timers ends at the first test. The lateness test comes
    // before the runtime pause, so that ticks are noted during a pause and its length does not
    // show up as a gap afterwards.
    if (!timers_running_ ||
        tick_came_late(last_health_tick_, RuntimePauseCheck::StreamHealthCheck, now, restarting, out) ||
        skipped_for_runtime_pause("Health check", context, out))
        return false;
    if (const auto left = startup_grace_left(now); left > 0s) {
        out.info("Health check skipped - in startup grace period ({}s remaining)", nearest_seconds(left));
        return false;
    }
    const auto silence = elapsed(last_data_at_, now);
    if (silence <= unhealthy_silence) {
        out.info("Preview feed OK (last preview data {}s ago) - recording health is reported by the HLS check",
                 nearest_seconds(silence));
        return false;
    }
    out.error("Preview feed unhealthy: no preview data for {}s", nearest_seconds(silence));
    // Silence alone does not drop the stream here: while processes live it is only logged, and
    // on_preview_timeout is what acts on it.
    if (processes_alive > 0)
        out.info("Active PIDs: {} processes", processes_alive);
    else
        out.error("No active FFmpeg processes detected. Emitting streams dropped event.");
    return processes_alive == 0;
}

bool StreamHealth::segments_excused(Instant now, bool restarting, CommandList& out) {
    if (restarting) {
        out.info("HLS segment check skipped - stream is restarting");
        return true;
    }
    if (pause_ && pause_->until > now) {
        out.info("HLS segment check skipped - paused ({}s remaining, reason: {})", started_seconds(pause_->until - now),
                 pause_->reason);
        return true;
    }
    // Only a pause that has run out, or none, gets this far.
    pause_.reset();
    const auto left = startup_grace_left(now);
    // A stream in its startup grace has started over, so a request left from before must not make
    // its first fault look like a duplicate.
    if (left > 0s) segments_.drop_restart_request();
    if (left > 0s) out.info("HLS check skipped - in startup grace period ({}s remaining)", nearest_seconds(left));
    return left > 0s;
}

std::optional<HlsRestart> StreamHealth::on_scan(const event::HlsScanned& scanned, const std::filesystem::path& hls_dir,
                                                Instant now, const SupervisorContext& context, bool restarting,
                                                CommandList& out) {
    const auto& scan = scanned.scan;
    // Comes before every early return, so that files are dated when they appear even while nothing
    // is judged.
    segments_.note_scan(scan, scanned.taken_at, now);
    // Must precede the failsafe: after a long standstill the silence could exceed ten minutes, and
    // the grace applied here resets it.
    if (tick_came_late(last_segment_tick_, RuntimePauseCheck::HlsSegmentCheck, now, restarting, out) ||
        skipped_for_runtime_pause("HLS segment check", context, out))
        return std::nullopt;
    // Asked before segments_excused, so a restart under way, a health pause or the startup grace
    // cannot hold it back. It needs no listing either, and so works when the folder is missing.
    if (auto restart = segments_.check_failsafe(now, out)) return restart;
    if (segments_excused(now, restarting, out)) return std::nullopt;
    if (!scan) {
        out.warn("HLS directory does not exist: {}", hls_dir.string());
        return std::nullopt;
    }
    return segments_.check_segments(*scan, now, context, failures_, out);
}

}  // namespace mavlix::core
