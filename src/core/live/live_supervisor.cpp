#include "core/live/live_supervisor.h"

#include "base/overloaded.h"
#include "core/stream/ffmpeg_output.h"

#include <utility>

namespace mavlix::core {
namespace {

// The encoder studies its input for some twenty seconds before it sends anything.
constexpr auto go_live_check_delay = 30s;
constexpr auto retry_delay = 10s;
constexpr std::uint32_t max_go_live_attempts = 5;
constexpr std::size_t stderr_tail_lines = 8;
// The one rule by which an encoder counts as stalled, whatever holds it up: an ingest that stops reading, one that
// never answers the handshake, a camera feed that never comes. It is checked this often for the whole broadcast.
constexpr auto progress_check_period = 2s;
// An encoder writes a progress line twice a second. When its ingest stops reading, the encoder's writes block once
// the send buffer is full, and it writes nothing at all.
constexpr auto stall_limit = 8s;
// The system sizes that buffer by the path, and a quiet picture takes long to fill a large one: the ingest also counts
// as stalled once it has left this much of the stream unacknowledged for twice as long. A healthy path holds a round
// trip of it; one that holds more is slower than the stream, or has stopped.
constexpr auto backlog_limit = 2s;
// Before its first progress it studies 20 s of its camera, prints each input it has studied, and then connects.
constexpr auto study_limit = 30s;
constexpr auto first_progress_limit = 15s;  // after the last input it studied: connecting, and the first frames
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
};

constexpr Patience plain{"youtube-ffmpeg-startup", "camera-reconnect-stabilization", 120s, 60s};
constexpr Patience with_scoreboard{"youtube-ffmpeg-startup-scoreboard", "camera-reconnect-scoreboard-stabilization",
                                   180s, 120s};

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

void LiveSupervisor::on(const live::SetupDone& setup, Instant now) {
    if (!setup.outcome) return give_up(setup.outcome.error());
    state_ = LiveState::Starting;
    const auto& limits = patience(scoreboard_);
    add(live::PauseHealthChecks{limits.startup_reason, limits.health_pause});
    start_attempt("start", now);
    add(live::StartTimer{LiveTimer::GoLiveCheck, go_live_check_delay});
    add(live::StartTimer{LiveTimer::ProgressCheck, progress_check_period});
}

void LiveSupervisor::on(live::TimerFired fired, Instant now) {
    if (fired.timer == LiveTimer::GoLiveCheck && state_ == LiveState::Starting) {
        state_ = LiveState::GoingLive;
        if (!works(attempt_.state, now)) start_attempt("go-live-unhealthy-feed", now);
        retry_.attempt = 1;
        add(live::GoLiveAttempt{retry_.attempt});
    } else if (fired.timer == LiveTimer::Retry && state_ == LiveState::GoingLive) {
        start_attempt(fmt::format("go-live-retry-{}", retry_.attempt), now);
        add(live::GoLiveAttempt{retry_.attempt});
    } else if (fired.timer == LiveTimer::Duration && state_ == LiveState::Live) {
        log("Stream duration elapsed; stopping");
        stop("Stream finished");
    } else if (fired.timer == LiveTimer::ReconnectCooldown) {
        revive_encoder(now);
    } else if (fired.timer == LiveTimer::EncoderRestart && restart_due_) {
        start_attempt("unexpected-exit", now);
    } else if (fired.timer == LiveTimer::ProgressCheck) {
        check_progress(now);
    }
}

std::optional<Duration> LiveSupervisor::stalled_for(const EncoderState& state, Instant now) {
    const auto since = [&](Instant moment, Duration limit) {
        return now - moment >= limit ? std::optional{now - moment} : std::nullopt;
    };
    return std::visit(Overloaded{[&](const Preparing& preparing) {
                                     return since(preparing.started, preparing.due - preparing.started);
                                 },
                                 [&](const Sending& sending) { return since(sending.last, stall_limit); },
                                 [&](const Delivering& delivering) { return since(delivering.last, stall_limit); },
                                 [](const auto&) { return std::optional<Duration>{}; }},
                      state);
}

bool LiveSupervisor::works(const EncoderState& state, Instant now) {
    const bool ended = std::holds_alternative<HeldUp>(state) || std::holds_alternative<Ended>(state);
    return !ended && !stalled_for(state, now);
}

void LiveSupervisor::on(live::Started started, Instant now) {
    if (auto* preparing = std::get_if<Preparing>(&attempt_.state); preparing && started.attempt == attempt_.id)
        *preparing = {.started = now, .due = now + study_limit};
}

void LiveSupervisor::on(const live::OutputLine& line, Instant now) {
    if (line.attempt != attempt_.id) return;
    if (line.text.contains("frame=")) {
        if (const auto kbps = number_after_key(line.text, "bitrate=")) attempt_.kbps = kbps;
        on_progress(now);
        if (auto remark = attempt_.speed.check_speed(line.text, now)) log(std::move(*remark));
        return;
    }
    if (auto* preparing = std::get_if<Preparing>(&attempt_.state); preparing && line.text.starts_with("Input #"))
        preparing->due = now + first_progress_limit;
    if (attempt_.stderr_tail.size() == stderr_tail_lines) attempt_.stderr_tail.pop_front();
    attempt_.stderr_tail.push_back(line.text);
}

void LiveSupervisor::on_progress(Instant now) {
    const auto run_since = [&](Instant since, Instant last) { return now - last > progress_gap ? now : since; };
    std::visit(Overloaded{[&](const Preparing&) {
                              log("YouTube FFmpeg receiving data from TCP server");
                              attempt_.state = Sending{now, now};
                          },
                          [&](Sending& sending) { sending = {run_since(sending.since, sending.last), now}; },
                          [&](Delivering& delivering) {
                              if (now - delivering.last > progress_gap)
                                  attempt_.state = Sending{now, now};
                              else
                                  delivering.last = now;
                          },
                          // Stopped already, or ended.
                          [](const auto&) {}},
               attempt_.state);
    const auto* sending = std::get_if<Sending>(&attempt_.state);
    if (!sending || now - sending->since < delivery_proof) return;
    attempt_.state = Delivering{.last = now};
    if (std::exchange(told_no_picture_, false)) add(live::Notify{"YouTube receives the picture again", true});
    restarts_.on_progress();
}

void LiveSupervisor::on(live::Exited exited, Instant now) {
    if (exited.attempt != attempt_.id) return;
    log_stderr_tail();
    if (std::holds_alternative<HeldUp>(attempt_.state)) return;  // its replacement is under way
    attempt_.state = Ended{};

    // Without its camera a new encoder would be no use; `CameraReconnect` starts one.
    if (exited.camera_dropped) return;
    replace_encoder("exited unexpectedly", now);
}

void LiveSupervisor::check_progress(Instant now) {
    add(live::StartTimer{LiveTimer::ProgressCheck, progress_check_period});
    if (const auto still = stalled_for(attempt_.state, now))
        return hold_up(fmt::format("made no progress for {} s", *still / 1s), now);
    // Until then it may still be catching up on what it studied.
    if (std::holds_alternative<Delivering>(attempt_.state)) add(live::MeasureBacklog{attempt_.id});
}

void LiveSupervisor::on(const live::Backlog& backlog, Instant now) {
    auto* delivering = std::get_if<Delivering>(&attempt_.state);
    if (backlog.attempt != attempt_.id || !delivering || !backlog.bytes || !attempt_.kbps || *attempt_.kbps <= 0)
        return;
    const auto behind = std::chrono::duration<double>{*backlog.bytes * 8 / (*attempt_.kbps * 1000)};
    if (behind < backlog_limit) return delivering->behind_since.reset();
    if (!delivering->behind_since) delivering->behind_since = now;
    if (now - *delivering->behind_since < 2 * backlog_limit) return;
    hold_up(fmt::format("has {:.0f} s of its stream that the ingest has not taken", behind.count()), now);
}

void LiveSupervisor::hold_up(std::string why, Instant now) {
    add(live::StopAttempt{attempt_.id});
    attempt_.state = HeldUp{};
    log_stderr_tail();
    replace_encoder(why, now);
}

void LiveSupervisor::log_stderr_tail() {
    for (const auto& line : std::exchange(attempt_.stderr_tail, {})) log("YouTube FFmpeg stderr: " + line);
}

void LiveSupervisor::tell_no_picture() {
    told_no_picture_ = true;
    add(live::Notify{"YouTube receives no picture; the encoder is being started again"});
}

void LiveSupervisor::replace_encoder(std::string_view why, Instant now) {
    const auto wait = restarts_.on_exit();
    const auto when = wait == 0s ? std::string{"now"} : fmt::format("in {} s", wait / 1s);
    log(fmt::format("YouTube FFmpeg {}; starting it again {} (restart {})", why, when, restarts_.count()));
    // Even a replacement at once studies its camera before it sends: the viewers miss some 20 s at least.
    if (!told_no_picture_) tell_no_picture();
    if (wait == 0s) return start_attempt("unexpected-exit", now);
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
    if (works(attempt_.state, now)) return;

    // Put off, not dropped: a camera that stays up from now on gives no further occasion.
    if (last_reconnect_ && now - *last_reconnect_ < limits.reconnect_cooldown) {
        const auto rest = std::chrono::ceil<Duration>(*last_reconnect_ + limits.reconnect_cooldown - now);
        return add(live::StartTimer{LiveTimer::ReconnectCooldown, rest});
    }
    last_reconnect_ = now;
    start_attempt("camera-reconnect", now);
}

void LiveSupervisor::start_attempt(std::string reason, Instant now) {
    // Even one that does not seem to run: the news of its start may still be on the way.
    const auto previous = attempt_.id == 0 ? std::nullopt : std::optional{attempt_.id};
    attempt_ = {.id = attempt_.id + 1, .state = Preparing{.started = now, .due = now + study_limit}};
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
