/*
 * Runs one court's YouTube broadcast from beginning to end: it marks the court live, creates the
 * broadcast, then feeds events to a `LiveSupervisor` and performs the actions it returns until it
 * reaches `Stopped`, and at last puts the court back. Timers and the status poll run as spawned
 * tasks that answer by putting an input into `events_`, so decisions are made in one loop. A
 * failed set-up is reported as such an input too, which means `supervise` and `clean_up` still
 * follow it.
 */
#include "app/live/live_session.h"

#include "app/dashboard/notifier.h"
#include "app/live/live_log.h"
#include "app/microphones/mic_registry.h"
#include "backend/live.h"
#include "base/crypto.h"
#include "youtube/broadcast_status.h"

namespace mavlix::app {
namespace {

namespace live = core::live;

constexpr std::size_t reference_length = 12;

// Owns its copy of the sender. The task can be dropped while it sleeps, and then no `TimerFired`
// is sent.
Task<> delayed_event_task(live::StartTimer start, Sender<core::LiveInput> events) {
    co_await sleep_for(start.delay);
    events.try_send(live::TimerFired{start.timer});
}

/// May outlive the session.
Task<> report_stream_task(backend::ApiClient api, backend::StreamReport report, Logger log) {
    // Everything is taken by value for that reason. A failure costs a warning and has no effect on
    // the broadcast.
    if (const auto saved = co_await backend::report_stream(api, report); !saved)
        log.warn("Stream reference not saved: {}", saved.error());
}

}  // namespace

// Members are initialised in the header's order: `context_` must stay first, since `port_`,
// `youtube_` and `scoreboard_` are built from it, and `encoders_` needs both `scoreboard_` and
// `events_`.
LiveSession::LiveSession(LiveContext context, youtube::OAuthCredentials credentials, Channel<core::LiveInput> events)
    : context_{std::move(context)},
      events_{std::move(events)},
      youtube_{std::move(credentials), context_.config.youtube_api_url, context_.config.youtube_token_url} {}

// `clean_up` is an ordinary last step and not a destructor, so it is reached once `supervise`
// returns. The early `co_return` in `create_broadcast` ends that step alone.
Task<> LiveSession::run() {
    co_await prepare();
    co_await create_broadcast();
    co_await supervise();
    co_await clean_up();
}

Task<> LiveSession::prepare() {
    // Opened first, because `attached()` is read right after it for the runtime, and again when
    // the supervisor is made.
    co_await scoreboard_.open();
    co_await context_.runtime.send(runtime::SetLive{port_, true, scoreboard_.attached()});
    context_.ui.set_tile_live(port_, true, std::nullopt);
}

Task<> LiveSession::create_broadcast() {
    const auto& club = context_.club;
    const auto now = wall_now();
    const auto texts =
        core::broadcast_texts(club, context_.request, context_.site_url, random_id(reference_length), now);
    auto setup =
        co_await youtube::create_live(youtube_, {texts.title, texts.description, club.privacy, club.name, now});
    // Sent on success and on failure. The input waits in the channel until `supervise` starts
    // reading, and by then `broadcast_` is filled if the set-up succeeded.
    events_.sender.try_send(live::SetupDone{setup ? Result<>{} : fail(setup.error())});
    if (!setup) co_return;

    auto& log = context_.log;
    // `log` is a reference, so this replaces the session's own logger: the id and the key are
    // masked in what it writes from here on, beginning with the watch URL below.
    log = hiding(hiding(log, setup->broadcast_id, "[REDACTED_VIDEO_ID]"), setup->stream_key, "[REDACTED_INGEST_PATH]");
    log.info("Broadcast created: {}", setup->watch_url());
    context_.ui.set_tile_live(port_, true, setup->watch_url());

    // Copies the id out of `setup` before `broadcast_` takes it over by move. The task's handle is
    // not kept, unlike those of the timers and the poll.
    backend::StreamReport report{texts.reference, setup->broadcast_id, club.id, context_.request.court_id, texts.at};
    spawn(co_await this_strand, "stream report", report_stream_task(context_.api, std::move(report), log));
    broadcast_ = std::move(*setup);
}

Task<> LiveSession::supervise() {
    core::LiveSupervisor supervisor{port_, context_.request.duration(), scoreboard_.attached()};
    while (const auto input = co_await events_.receiver.next()) {
        const auto before = supervisor.state();
        // One action finishes before the next begins and before another input is read, so a stop
        // is complete before a start that follows it. Inputs that arrive meanwhile queue up in the
        // channel.
        for (const auto& action : supervisor.handle(*input, monotonic_now()))
            co_await std::visit([this](const auto& one) { return perform(one); }, action);

        // Checked after the actions, so those that came with the change to `Stopped` are still
        // carried out.
        if (supervisor.state() == core::LiveState::Stopped) break;
        // Comparing with `before` lists the court on entering `Live`, not on each input while it
        // stays there.
        if (supervisor.state() == core::LiveState::Live && before != core::LiveState::Live) list_on_dashboard();
    }
}

// Undoes `prepare` and `list_on_dashboard`. It makes the same calls whether or not the broadcast
// was ever created or listed.
Task<> LiveSession::clean_up() {
    context_.notifier.remove_live_session(port_);
    context_.microphones.detach_live_feed(port_);
    scoreboard_.close();
    co_await context_.runtime.send(runtime::SetLive{port_, false, false});
    context_.ui.set_tile_live(port_, false, std::nullopt);
}

void LiveSession::list_on_dashboard() {
    // A mapping saved before courts had ids still names a court that is live, and that a restart would cut off.
    const auto& request = context_.request;
    // The end is counted from going live, not from the request: live at 18:00 with a duration of
    // 90 minutes gives 19:30, and without a duration it stays empty.
    const auto now = wall_now();
    context_.notifier.record_live_session(
        {.court_id = request.court_id,
         .video_id = broadcast_->broadcast_id,
         .privacy = context_.club.privacy,
         .live_since = now,
         .ends_at = request.duration().transform([&](Duration length) { return now + length; }),
         .port = port_});
}

Task<> LiveSession::perform(const live::PauseHealthChecks& pause) {
    return context_.runtime.send(runtime::PauseHealthChecks{port_, pause.duration, pause.reason});
}

Task<> LiveSession::perform(live::ResumeHealthChecks) {
    return context_.runtime.send(runtime::ResumeHealthChecks{port_});
}

Task<> LiveSession::perform(const live::StartAttempt& start) {
    // Both attempts would feed the same ingest URL, so the previous one is stopped before the new
    // one starts.
    if (start.previous) co_await encoders_.stop(*start.previous);
    context_.log.info("Starting YouTube FFmpeg ({})", start.reason);
    co_await encoders_.start(start.attempt, broadcast_->ingest_url());
}

Task<> LiveSession::perform(live::StopAttempt stop) { return encoders_.stop(stop.attempt); }

Task<> LiveSession::perform(live::StartTimer start) {
    // There is one entry per timer, so starting a pending timer again replaces its task.
    timers_[start.timer] = spawn(co_await this_strand, "live timer", delayed_event_task(start, events_.sender));
}

Task<> LiveSession::perform(live::CancelTimer cancel) {
    // Dropping the handle is the whole cancellation. A `TimerFired` that is already in the channel
    // is not taken back.
    timers_.erase(cancel.timer);
    co_return;
}

Task<> LiveSession::perform(live::MeasureBacklog measure) {
    const auto bytes = co_await context_.runtime.live_backlog(port_, measure.attempt);
    // The attempt goes back with the figure, so the supervisor can tell which encoder run was
    // measured.
    events_.sender.try_send(live::Backlog{measure.attempt, bytes});
}

Task<> LiveSession::perform(live::GoLiveAttempt attempt) {
    status_poll_ = spawn(co_await this_strand, "broadcast poll", status_poll_task(attempt.number));
}

Task<> LiveSession::perform(live::EndBroadcast) {
    // A failure is logged and not sent as an input, so the supervisor does not learn of it.
    if (const auto ended = co_await youtube::end_broadcast(youtube_, broadcast_->broadcast_id); !ended)
        context_.log.error("Error ending broadcast: {}", ended.error());
}

Task<> LiveSession::perform(live::EndOrDeleteBroadcast) {
    status_poll_->cancel();  // or it might still take the broadcast live
    // Deletion is tried when ending fails, and its own result is ignored. Without a broadcast
    // neither request is made.
    if (broadcast_ && !co_await youtube::end_broadcast(youtube_, broadcast_->broadcast_id))
        std::ignore = co_await youtube::delete_broadcast(youtube_, broadcast_->broadcast_id);
}

Task<> LiveSession::perform(const LogLine& line) { co_return context_.log.write(line); }

Task<> LiveSession::perform(const live::Notify& notice) {
    co_return context_.ui.show_toast(fmt::format("{}: {}", context_.ui.court_label(port_), notice.text),
                                     notice.success ? link::ToastKind::Success : link::ToastKind::Info);
}

// Works through `this`, unlike the timer task, so it must not outlive the session: its handle is
// the last member, and thus the first destroyed.
Task<> LiveSession::status_poll_task(unsigned number) {
    auto outcome = co_await youtube::go_live_when_healthy(youtube_, broadcast_->broadcast_id);
    events_.sender.try_send(live::GoLiveDone{number, std::move(outcome)});
}

}  // namespace mavlix::app
