// Starting, stopping and restarting. What the stream makes of its events is in rtsp_stream_events.cpp.
#include "core/stream/rtsp_stream.h"

#include "base/overloaded.h"
#include "base/redact.h"

namespace mavlix::core {
namespace {

using enum StreamProcessKind;
using namespace lifecycle;
using Status = command::StreamStatus;

constexpr Duration first_startup_timeout = 15s;
constexpr Duration recreate_startup_timeout = 5s;
// Lets the camera notice that the old sessions are gone: many allow only a few.
constexpr Duration recreate_delay = 500ms;

/// Whether a start was still to be judged, and if so whether it was a restart. It is judged failed from now.
std::optional<bool> fail_start(auto& state) {
    // Leaving Starting here, or setting `late` below, lets each start be judged failed only once:
    // a second call finds nothing to judge.
    if (std::holds_alternative<Starting>(state)) {
        state = Running{};
        return false;
    }
    auto* recreated = std::get_if<Recreated>(&state);
    if (!recreated || recreated->late) return std::nullopt;
    recreated->late = true;
    return true;
}

}  // namespace

// Only Dropped and Stopping carry the flag. RecreatePending answers false although a restart is
// under way.
bool RtspStream::restarting() const {
    return std::visit(Overloaded{
                          [](const Dropped& dropped) { return dropped.checks_stand_still; },
                          [](const Stopping& stopping) { return stopping.checks_stand_still; },
                          [](const auto&) { return false; },
                      },
                      state_);
}

RuntimeCommands RtspStream::start(Instant now) {
    auto out = commands();
    out.add(command::PrepareStream{port_});
    out.add(command::WatchSegments{port_, segment_arrivals()});
    health_.start_timers(now, out);
    start_processes(now, first_startup_timeout, out);
    return out.take();
}

// Serves the first start and each recreate. What was learnt from the previous processes is
// forgotten before the spawns, because `spawn` writes start times into the fresh roster and a
// later reset would lose them.
void RtspStream::start_processes(Instant now, Duration startup_timeout, CommandList& out) {
    first_data_seen_ = false;
    processes_ = {};
    key_frames_ = {};
    frame_drops_.on_processes_started();
    // Keeps the current address and makes the others untried again, so a restart begins with the
    // address in use.
    previews_.begin_search();
    preview_on_trial_ = false;
    preview_trial_ = startup_timeout;
    recast_clock_.reset();
    recorder_revival_ = {};  // the previous feed's deaths say nothing of this one

    out.start_timer(TimerKind::StartupTimeout, startup_timeout);
    out.info("Creating rtsp-ffmpeg preview with: {}", redact::redact_rtsp_credentials(args_.preview_url));
    spawn(Preview, now, out);
    // The recast brings the hub, which must listen before the recorder connects.
    out.info("Starting Ravure process (Stage 1) over {}", args_.tcp ? "TCP" : "UDP");
    spawn(Ravure, now, out);
    out.info("Starting HLS process (Stage 2)");
    spawn(Hls, now, out);
}

void RtspStream::spawn(StreamProcessKind kind, Instant now, CommandList& out) {
    processes_[kind].started = now;
    if (kind == Preview) {
        // Has to precede the Spawn below, whose arguments are built from `args_`; otherwise a
        // change of address would not reach the new process.
        args_.preview_url = previews_.current().url;
        picture_pending_ = true;
    }
    out.add(command::Spawn{port_, token_, kind, argv::stream_process_args(args_, kind, port_)});
}

// `after_restart` is empty when no start awaits a verdict, and then the timer and the exit reason
// stay untouched. Otherwise it is false for a first start and true for a restart, and goes out
// with the status.
void RtspStream::report_start_failure(std::string text, CommandList& out) {
    const auto after_restart = with_start_state(state_, [](auto& state) { return fail_start(state); });
    if (!after_restart) return;
    expected_exit_reason_.reset();
    out.cancel_timer(TimerKind::StartupTimeout);
    out.add(Status{port_, Status::Kind::Failed, std::move(text), *after_restart});
}

void RtspStream::report_startup_timeout(CommandList& out) {
    report_start_failure(fmt::format("Timed out waiting for stream startup data on port {}", port_), out);
}

void RtspStream::report(Status::Kind kind, CommandList& out) const { out.add(Status{port_, kind}); }

void RtspStream::mark_exits_expected(std::string reason, CommandList& out) {
    out.info("Marking RTSP child process exits as expected ({})", reason);
    expected_exit_reason_ = std::move(reason);
}

// With live processes this only asks for the stop and leaves the state at Stopping. With none
// alive there is no stop to wait for, so the delay before the rebuild begins at once.
RuntimeCommands RtspStream::restart_all(Instant now) {
    auto out = commands();
    out.untagged(LogLevel::Info, "Restarting all ffmpeg processes for stream...");
    out.untagged(LogLevel::Info, "active PIDs before restart: {}", processes_.live_pid_list());
    mark_exits_expected("stream-restart", out);
    processes_.kill_notice(out);
    health_.disarm_preview_timeout(out);
    out.cancel_timer(TimerKind::StartupTimeout);
    // `restarting()` still reads the old state here, so a flag set by a drop is carried over into
    // Stopping.
    state_ = Stopping{.checks_stand_still = restarting()};
    if (processes_.alive_count() > 0)
        stop_group(out);
    else
        prepare_recreate(now, out);
    return out.take();
}

// The drop guard is cleared so that a drop of the rebuilt stream counts as new and is not held
// back as a duplicate.
void RtspStream::prepare_recreate(Instant now, CommandList& out) {
    health_.begin_startup(now);
    drop_guard_.clear(out);
    state_ = RecreatePending{};
    out.start_timer(TimerKind::Recreate, recreate_delay);
}

void RtspStream::recreate(Instant now, CommandList& out) {
    // A timer that fires after the stream has ended, or after another restart began, must not
    // start processes.
    if (!std::holds_alternative<RecreatePending>(state_)) return;
    out.untagged(LogLevel::Info, "Recreating ffmpeg instances...");
    state_ = Recreated{};
    // Raised before the spawns, so that news of the new processes can be told from that of the
    // old.
    ++token_;
    start_processes(now, recreate_startup_timeout, out);
}

void RtspStream::emit_stream_dropped(Instant now, std::string_view reason, CommandList& out, bool force) {
    if (holds_back_duplicate(now, reason, force, out)) return;
    // A repeated drop keeps the state from before the first one, so Dropped never nests. In the
    // last case the new Dropped is built in full before the assignment replaces the state that
    // `before` refers to.
    std::visit(Overloaded{
                   [](Dropped& dropped) { dropped = {dropped.before}; },
                   [](Stopping& stopping) { stopping.checks_stand_still = true; },
                   // Being rebuilt or ended already.
                   [](RecreatePending&) {},
                   [](Ended&) {},
                   [this](const auto& before) { state_ = Dropped{before}; },
               },
               state_);
    health_.stop_timers(out);
    drop_guard_.set(out);
    health_.disarm_preview_timeout(out);
    processes_.kill_notice(out);
    stop_group(out);
    out.add(Status{port_, Status::Kind::Dropped, std::string{reason}});
    // A forced repeat gets here too; the tracker itself leaves out failures that follow a counted
    // one too closely.
    health_.failures().record_failure(now,
                                      fmt::format("The stream dropped and had to be restarted ({}). The camera stopped "
                                                  "delivering video; it may have rebooted or lost its network path.",
                                                  reason),
                                      out);
}

bool RtspStream::holds_back_duplicate(Instant now, std::string_view reason, bool force, CommandList& out) {
    if (!drop_guard_.is_set()) return false;
    if (force) {
        out.warn("Forcing stream-dropped emit despite duplicate guard ({})", reason);
        return false;
    }
    // A dead preview does not matter here: only the recast and the recorder decide.
    if (!processes_[Ravure].alive || !processes_[Hls].alive) {
        out.warn(
            "Duplicate stream-dropped suppressed would stall recovery ({}). Forcing emit because pipeline is "
            "unavailable (ravureAlive={}, hlsAlive={}, activePIDs={}).",
            reason, processes_[Ravure].alive, processes_[Hls].alive, processes_.alive_count());
        return false;
    }
    // A drop that is held back stops nothing, so the health checks must not go on standing still
    // for it. The flag is cleared in either state, and timers that an earlier drop stopped are
    // started again.
    clear_drop_flag(state_, &Dropped::checks_stand_still);
    if (auto* stopping = std::get_if<Stopping>(&state_)) stopping->checks_stand_still = false;
    out.info("Stream-dropped already emitted, skipping duplicate");
    if (!health_.timers_running()) health_.start_timers(now, out);
    return true;
}

RuntimeCommands RtspStream::stop(std::string_view reason) {
    auto out = commands();
    state_ = Ended{};
    mark_exits_expected(std::string{reason}, out);
    stop_group_and_timers(out);
    return out.take();
}

// Unlike `stop`, this gives no reason for the exits and leaves any earlier one as it was.
RuntimeCommands RtspStream::abandon() {
    auto out = commands();
    state_ = Ended{};
    processes_.kill_notice(out);
    stop_group_and_timers(out);
    return out.take();
}

void RtspStream::stop_group(CommandList& out) { out.add(command::StopGroup{port_, token_}); }

// Cancels the timers of the stream's processes. Those of the connection to the camera, such as
// Reconnect, are left running.
void RtspStream::stop_group_and_timers(CommandList& out) {
    using enum TimerKind;
    stop_group(out);
    for (const auto kind :
         {PreviewTimeout, StreamHealth, HlsSegments, DropGuardReset, StartupTimeout, Recreate, PreviewRetry})
        out.cancel_timer(kind);
}

RuntimeCommands RtspStream::restart_health_timers(Instant now) {
    auto out = commands();
    health_.start_timers(now, out);
    return out.take();
}

RuntimeCommands RtspStream::pause_health_checks(Instant now, Duration duration, std::string_view reason) {
    auto out = commands();
    health_.pause(now, duration, reason, out);
    return out.take();
}

RuntimeCommands RtspStream::resume_health_checks(std::string_view reason) {
    auto out = commands();
    health_.resume(reason, out);
    return out.take();
}

// Passes on whether the checks stand still for a restart, which only the stream's state can tell.
RuntimeCommands RtspStream::apply_grace(Instant now, Duration duration, std::string_view reason) {
    auto out = commands();
    health_.apply_grace(now, duration, reason, restarting(), out);
    return out.take();
}

}  // namespace mavlix::core
