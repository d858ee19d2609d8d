// How a `CameraStream` wins back a dropped stream, and a camera that refuses its login.
#include "core/camera/camera_stream.h"
#include "core/camera/onvif_failure.h"

namespace mavlix::core {
namespace {

using enum LogLevel;
using Notice = command::CameraNotice;

// What a camera needs to take up its new time.
constexpr Duration time_sync_wait = 2s;

std::string_view or_unknown(std::string_view text) { return text.empty() ? "unknown" : text; }

}  // namespace

// Reached only from the running state, so a second report of the same drop does not begin the
// cycle again.
void CameraStream::on_dropped(CommandList& out) {
    reconnect_.begin();
    out.untagged(Info, "Stream dropped, attempting to restart for port: {}", port_);
    out.add(Notice{port_, Notice::Kind::Dropped});
    schedule_reconnect(out);
}

// The attempt is counted when the timer fires, not here, so the log adds one: before the first try
// it says "attempt 1". Entering the state raises the generation, which makes late answers to the
// previous attempt stale.
void CameraStream::schedule_reconnect(CommandList& out) {
    const auto delay = reconnect_.next_delay();
    out.untagged(Info, "Next reconnection attempt in {}s (attempt {})", nearest_seconds(delay),
                 reconnect_.attempts() + 1);
    enter(CameraState::ReconnectWait);
    out.start_timer(TimerKind::Reconnect, delay);
}

// The state is set before the restart commands are handled, because a failed restart counts only
// in this state. An answering camera is not yet a restored stream: the cycle stays under way until
// the stream itself reports that it is restored.
void CameraStream::on_reconnected(CommandList& out) {
    state_ = CameraState::Reconnected;
    if (current_) after_stream_commands(current_->restart_all(last_event_at_), out);
}

// The login may have been won back while the stream still fails. That is logged once as a partial
// success, and then the attempt fails like any other.
void CameraStream::on_restart_failed(const std::string& error, CommandList& out) {
    if (!std::exchange(fallback_recovery_pending_, false)) return on_reconnect_error(error, out);
    log_fallback(Warn, "PARTIAL", "result=onvif-reconnected-stream-not-restored", out);
    on_reconnect_failure(error, out);
}

void CameraStream::on_reconnect_error(const std::string& error, CommandList& out) {
    fallback_recovery_pending_ = false;
    out.untagged(Info, "Error probing camera (attempt {}): {}", reconnect_.attempts(), error);
    on_reconnect_failure(error, out);
}

// The next attempt is scheduled whether or not an alert goes out, so reconnecting goes on until
// the stream is restored or stopped.
void CameraStream::on_reconnect_failure(const std::string& error, CommandList& out) {
    if (current_) after_stream_commands(current_->restart_health_timers(last_event_at_), out);
    if (reconnect_.notify_now()) {
        constexpr auto attempts = ReconnectCycle::attempts_before_alert;
        out.untagged(Error, "Camera on port {} failed {} reconnection attempts. Sending notification...", port_,
                     attempts);
        out.add(command::Alert{port_, alert::ReconnectionFailure{attempts, camera_.host, error},
                               "System will continue attempting to reconnect"});
        out.add(Notice{port_, Notice::Kind::ReconnectFailing, camera_.host, attempts});
    }
    schedule_reconnect(out);
}

// Whether the outage was serious is asked before the cycle ends, as ending it may clear the
// answer. This runs in whatever state the camera is, so a timer for the next attempt may still be
// pending and is cancelled.
void CameraStream::on_restored(CommandList& out) {
    const bool serious = reconnect_.was_serious();
    reconnect_.end();
    state_ = CameraState::Running;
    out.untagged(Info, "Stream restored for port: {}", port_);
    out.cancel_timer(TimerKind::Reconnect);
    out.add(Notice{port_, Notice::Kind::Restored});
    if (serious) out.add(command::Alert{port_, alert::ReconnectionSuccess{camera_.host}});
    if (std::exchange(fallback_recovery_pending_, false))
        log_fallback(Info, "RECOVERED", "result=stream-restored", out);
}

// Only an ordinary probe can start the fallback. A login refused again after the time was set
// arrives in `Reprobing` and takes the default branch, so one attempt cannot go round the fallback
// twice.
void CameraStream::on(const event::RequestFailed& answer, CommandList& out) {
    switch (state_) {
    case CameraState::Probing:
    case CameraState::ReconnectProbing:
        if (is_onvif_auth_failure(answer.error)) return start_isapi_fallback(answer.error, out);
        return on_attempt_failed(answer.error, out);
    case CameraState::FetchingUris: return on_attempt_failed(answer.error, out);
    default: return on_fallback_failed(answer.error, out);
    }
}

// A reconnect cycle under way means that the camera had been running, so the failure belongs to
// that cycle; otherwise it counts against the first connection.
void CameraStream::on_attempt_failed(const std::string& error, CommandList& out) {
    if (reconnect_.under_way())
        on_reconnect_error(error, out);
    else
        on_init_failure(error, /*counted=*/false, out);
}

// The state is entered first so that the request carries the new generation; with the old one its
// answer would be dropped.
void CameraStream::start_isapi_fallback(const std::string& error, CommandList& out) {
    const auto* trigger = reconnect_.under_way() ? "reconnect-onvif-soap-error" : "initial-connect-onvif-soap-error";
    log_fallback(Warn, "START", fmt::format(R"(trigger={} message="{}")", trigger, error), out);
    enter(CameraState::TimeSyncing);
    out.add(command::SyncCameraTime{port_, generation_});
}

// The camera is not probed at once: the wait's timer leads to `Reprobing`, which makes a new
// client and reads the camera's clock.
void CameraStream::on(const event::TimeSynced& answer, CommandList& out) {
    if (state_ != CameraState::TimeSyncing) return;
    log_fallback(Info, "SYNCED",
                 fmt::format("previousMode={} timezone={} localTime={}", or_unknown(answer.previous_mode),
                             or_unknown(answer.time_zone), answer.local_time),
                 out);
    log_fallback(Info, "RECREATE", fmt::format("action=refresh-onvif-client waitMs={}", time_sync_wait.count()), out);
    enter(CameraState::TimeSyncWait);
    out.start_timer(TimerKind::TimeSyncWait, time_sync_wait);
}

void CameraStream::on(const event::TimeSyncFailed& answer, CommandList& out) { on_fallback_failed(answer.error, out); }

// The state check drops failures that arrive when no fallback is waiting for an answer. The others
// end the fallback and go on as a failed attempt, with the usual delay before the next.
void CameraStream::on_fallback_failed(const std::string& error, CommandList& out) {
    if (state_ != CameraState::TimeSyncing && state_ != CameraState::Reprobing) return;
    log_fallback(Warn, "FAILED", fmt::format(R"(message="{}")", error), out);
    on_attempt_failed(error, out);
}

// The two counters move at different moments: a reconnect attempt is counted before its probe, a
// first connection only once it has failed, hence the added one. During the very first connection
// this gives 0 + 1 = 1.
void CameraStream::log_fallback(LogLevel level, std::string_view step, std::string_view details,
                                CommandList& out) const {
    // Only the first connection is ever without a stream during a fallback.
    const auto attempt = current_ ? reconnect_.attempts() : init_retry_.attempts() + 1;
    out.untagged(level, "[SUPPORT][HIKVISION-ISAPI-FALLBACK][{}] port={} host={} attempt={} {}", step, port_,
                 camera_.host, attempt, details);
}

}  // namespace mavlix::core
