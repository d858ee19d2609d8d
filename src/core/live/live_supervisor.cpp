#include "core/live/live_supervisor.h"

#include "base/overloaded.h"

#include <utility>

namespace mavlix::core {
namespace {

// The encoder studies its input for some twenty seconds before it sends anything.
constexpr auto go_live_check_delay = 30s;
constexpr auto retry_delay = 10s;
constexpr std::uint32_t max_go_live_attempts = 5;
constexpr std::size_t stderr_tail_lines = 8;
// The operator is told of an encoder that keeps ending at its second restart, and again once the picture is back.
constexpr unsigned told_after_restarts = 2;
// An encoder writes a progress line twice a second. Its ingest holds it up when it stops reading: the encoder then
// writes nothing at all, and is replaced by the time the check after the limit comes.
constexpr auto progress_check_period = 2s;
constexpr auto stall_limit = 8s;
// A run of progress counts as reaching the ingest only once it has lasted longer than the socket buffers on the way
// could take of the stream; a quieter spell than this begins the run again.
constexpr auto delivery_proof = 20s;
constexpr auto progress_gap = 3s;

/// How long an encoder is given to settle. One that draws a scoreboard needs longer.
struct Patience {
    const char* startup_reason;
    const char* reconnect_reason;
    Duration health_pause;
    Duration reconnect_cooldown;
    Duration quiet_limit;
};

constexpr Patience plain{"youtube-ffmpeg-startup", "camera-reconnect-stabilization", 120s, 60s, 45s};
constexpr Patience with_scoreboard{"youtube-ffmpeg-startup-scoreboard", "camera-reconnect-scoreboard-stabilization",
                                   180s, 120s, 90s};

const Patience& patience(bool scoreboard) { return scoreboard ? with_scoreboard : plain; }

std::string_view describe(LiveStopReason reason) {
    switch (reason) {
    case LiveStopReason::StopButton: return "the Stop button";
    case LiveStopReason::RefreshStreams: return "Refresh streams";
    case LiveStopReason::MappingsSaved: return "the stream mappings were saved";
    case LiveStopReason::SignOut: return "sign-out";
    case LiveStopReason::AppClosing: return "the app is closing";
    }
    std::unreachable();
}

}  // namespace

LiveSupervisor::LiveSupervisor(std::uint16_t port, std::optional<Duration> duration, bool scoreboard)
    : duration_{duration},
      scoreboard_{scoreboard},
      retry_{.retry_delay = retry_delay, .max_attempts = max_go_live_attempts, .port = port} {}

LiveActions LiveSupervisor::handle(const LiveInput& input, Instant now) {
    if (state_ != LiveState::Stopped) std::visit([&](const auto& event) { on(event, now); }, input);
    return std::exchange(actions_, {});
}

void LiveSupervisor::on(const live::SetupDone& setup, Instant) {
    if (!setup.outcome) return give_up(setup.outcome.error());
    state_ = LiveState::Starting;
    const auto& limits = patience(scoreboard_);
    add(live::PauseHealthChecks{limits.startup_reason, limits.health_pause});
    start_attempt("start");
    add(live::StartTimer{LiveTimer::GoLiveCheck, go_live_check_delay});
}

void LiveSupervisor::on(live::TimerFired fired, Instant now) {
    if (fired.timer == LiveTimer::GoLiveCheck && state_ == LiveState::Starting) {
        state_ = LiveState::GoingLive;
        if (!attempt_.last_progress || !attempt_.running) start_attempt("go-live-unhealthy-feed");
        retry_.attempt = 1;
        add(live::GoLiveAttempt{retry_.attempt});
    } else if (fired.timer == LiveTimer::Retry && state_ == LiveState::GoingLive) {
        start_attempt(fmt::format("go-live-retry-{}", retry_.attempt));
        add(live::GoLiveAttempt{retry_.attempt});
    } else if (fired.timer == LiveTimer::Duration && state_ == LiveState::Live) {
        log("Stream duration elapsed; stopping");
        stop("Stream finished");
    } else if (fired.timer == LiveTimer::ReconnectCooldown) {
        revive_encoder(now);
    } else if (fired.timer == LiveTimer::EncoderRestart && state_ == LiveState::Live && restart_due_) {
        start_attempt("unexpected-exit");
    } else if (fired.timer == LiveTimer::ProgressCheck) {
        check_progress(now);
    }
}

void LiveSupervisor::on(live::Started started, Instant) {
    if (started.attempt == attempt_.id) attempt_.running = true;
}

void LiveSupervisor::on(const live::OutputLine& line, Instant now) {
    if (line.attempt != attempt_.id) return;
    last_output_ = now;
    if (!line.text.contains("frame=")) {
        if (attempt_.stderr_tail.size() == stderr_tail_lines) attempt_.stderr_tail.pop_front();
        return attempt_.stderr_tail.push_back(line.text);
    }

    if (!attempt_.last_progress) log("YouTube FFmpeg receiving data from TCP server");
    if (!attempt_.last_progress || now - *attempt_.last_progress > progress_gap) attempt_.progress_since = now;
    attempt_.last_progress = now;
    if (!attempt_.delivering && now - attempt_.progress_since >= delivery_proof) {
        attempt_.delivering = true;
        if (std::exchange(told_no_picture_, false)) add(live::Notify{"YouTube receives the picture again", true});
        restarts_.on_progress();
    }
    if (auto remark = attempt_.speed.check_speed(line.text, now)) log(std::move(*remark));
}

void LiveSupervisor::on(live::Exited exited, Instant) {
    if (exited.attempt != attempt_.id) return;
    attempt_.running = false;
    log_stderr_tail();
    if (attempt_.held_up) return;  // its replacement is under way

    // Without its camera a new encoder would be no use; `CameraReconnect` starts one.
    if (state_ != LiveState::Live || exited.camera_dropped) return;
    replace_encoder("exited unexpectedly");
}

void LiveSupervisor::check_progress(Instant now) {
    if (state_ != LiveState::Live) return;
    add(live::StartTimer{LiveTimer::ProgressCheck, progress_check_period});
    // One that has not begun has no stall to tell: it may still be studying its input.
    if (!attempt_.running || !attempt_.last_progress || now - *attempt_.last_progress < stall_limit) return;
    add(live::StopAttempt{attempt_.id});
    attempt_.running = false;
    attempt_.held_up = true;
    log_stderr_tail();
    // Unlike an ending, a stall is the ingest's doing for certain: the operator is told at once.
    if (!told_no_picture_) tell_no_picture();
    replace_encoder(fmt::format("made no progress for {} s", (now - *attempt_.last_progress) / 1s));
}

void LiveSupervisor::log_stderr_tail() {
    for (const auto& line : std::exchange(attempt_.stderr_tail, {})) log("YouTube FFmpeg stderr: " + line);
}

void LiveSupervisor::tell_no_picture() {
    told_no_picture_ = true;
    add(live::Notify{"YouTube receives no picture; the encoder is being started again"});
}

void LiveSupervisor::replace_encoder(std::string_view why) {
    const auto wait = restarts_.on_exit();
    const auto when = wait == 0s ? std::string{"now"} : fmt::format("in {} s", wait / 1s);
    log(fmt::format("YouTube FFmpeg {}; starting it again {} (restart {})", why, when, restarts_.count()));
    // The first restart may just mend a broken connection; one that did not take means a picture that stays away.
    if (restarts_.count() == told_after_restarts && !told_no_picture_) tell_no_picture();
    if (wait == 0s) return start_attempt("unexpected-exit");
    restart_due_ = true;
    add(live::StartTimer{LiveTimer::EncoderRestart, wait});
}

void LiveSupervisor::on(const live::GoLiveDone& done, Instant) {
    if (state_ != LiveState::GoingLive) return;
    if (done.outcome) return apply(go_live_no_reasons());
    log(fmt::format("Go-live attempt {} failed: {}", done.number, done.outcome.error()));
    apply(go_live_retry_alert(retry_));
}

void LiveSupervisor::on(live::CameraReconnect, Instant now) {
    if (state_ != LiveState::GoingLive && state_ != LiveState::Live) return;
    const auto& limits = patience(scoreboard_);
    add(live::PauseHealthChecks{limits.reconnect_reason, limits.health_pause});
    revive_encoder(now);
}

void LiveSupervisor::on(live::Stop request, Instant) {
    log(fmt::format("Stopping: {}", describe(request.reason)));
    stop("Stopped");
}

void LiveSupervisor::revive_encoder(Instant now) {
    const auto& limits = patience(scoreboard_);
    if (attempt_.running && last_output_ && now - *last_output_ <= limits.quiet_limit) return;

    // Put off, not dropped: a camera that stays up from now on gives no further occasion.
    if (last_reconnect_ && now - *last_reconnect_ < limits.reconnect_cooldown) {
        const auto rest = std::chrono::ceil<Duration>(*last_reconnect_ + limits.reconnect_cooldown - now);
        return add(live::StartTimer{LiveTimer::ReconnectCooldown, rest});
    }
    last_reconnect_ = now;
    start_attempt("camera-reconnect");
}

void LiveSupervisor::start_attempt(std::string reason) {
    // Even one that does not seem to run: the news of its start may still be on the way.
    const auto previous = attempt_.id == 0 ? std::nullopt : std::optional{attempt_.id};
    attempt_ = {.id = attempt_.id + 1};
    restart_due_ = false;
    add(live::StartAttempt{previous, std::move(reason), attempt_.id});
}

void LiveSupervisor::apply(GoLiveStep step) {
    std::visit(
        Overloaded{[&](const go_live::RetryTimer& retry) { add(live::StartTimer{LiveTimer::Retry, retry.delay}); },
                   [&](go_live::WentLive) { went_live(); },
                   [&](go_live::GoLiveFailed& failed) { give_up(std::move(failed.message)); }},
        step);
}

void LiveSupervisor::went_live() {
    state_ = LiveState::Live;
    restarts_ = {};
    log("Live on YouTube");
    add(live::Notify{"Live on YouTube", true});
    if (duration_) add(live::StartTimer{LiveTimer::Duration, *duration_});
    add(live::StartTimer{LiveTimer::ProgressCheck, progress_check_period});
}

void LiveSupervisor::give_up(std::string reason) {
    log("Failed to start YouTube stream: " + reason);
    stop(std::move(reason));
}

void LiveSupervisor::stop(std::string notice) {
    const bool was_live = std::exchange(state_, LiveState::Stopped) == LiveState::Live;
    for (const auto timer : {LiveTimer::GoLiveCheck, LiveTimer::Duration, LiveTimer::Retry,
                             LiveTimer::ReconnectCooldown, LiveTimer::EncoderRestart, LiveTimer::ProgressCheck})
        add(live::CancelTimer{timer});
    add(live::ResumeHealthChecks{});
    if (attempt_.id != 0) add(live::StopAttempt{attempt_.id});
    add(was_live ? LiveAction{live::EndBroadcast{}} : live::EndOrDeleteBroadcast{});
    add(live::Notify{std::move(notice)});
}

}  // namespace mavlix::core
