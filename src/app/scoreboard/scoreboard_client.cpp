/*
 * Turns the client's calls into messages for a worker that runs the scoreboard flow on one strand.
 * Messages, replies from the backend, socket events, overlay results and timers all become inputs
 * to apply, which asks the flow for actions and performs them in order. Slow work is spawned, and
 * its result comes back as another input, so the flow itself never waits. Callers who need an
 * answer send a reply channel along; if that closes unanswered, they get an error or nothing.
 */
#include "app/scoreboard/scoreboard_client.h"

#include "app/scoreboard/overlays.h"
#include "app/scoreboard/scoreboard_socket.h"
#include "backend/scoreboard.h"
#include "base/redact.h"
#include "base/text.h"
#include "base/uuid.h"
#include "core/scoreboard/flow.h"

namespace mavlix::app {
namespace {

using namespace core::scoreboard;

/// Nearly every line quotes the backend, which may in turn quote an address with its token.
Logger with_outside_text_made_safe(Logger log) {
    // Redaction comes first, so that it sees the text as it was written, before control characters
    // are escaped.
    return Logger{[log = std::move(log)](LogLevel level, std::string_view text) {
        log.write(level, escape_controls(redact::redact_line(text)));
    }};
}

}  // namespace

/// Carries out what the flow decides. Its side tasks share its strand, so they hand their results straight to `apply`.
class ScoreboardClient::Worker {
public:
    Worker(Executor strand, backend::ApiClient api, const Logger& log, link::UiState& ui, std::string page_url)
        : strand_{std::move(strand)},
          api_{std::move(api)},
          log_{with_outside_text_made_safe(log)},
          ui_{ui},
          page_url_{std::move(page_url)} {}

    // The coroutine owns the worker and takes one message at a time. When the client goes, its
    // sender closes, the loop ends and the worker is destroyed with the frame.
    static Task<> run(std::unique_ptr<Worker> worker, Receiver<Message> messages) {
        while (const auto message = co_await messages.next())
            std::visit([&](const auto& kind) { worker->on(kind); }, *message);
        worker->overlays_.detach_all();  // the live encoders' overlay inputs end with the client
    }

private:
    // For a second start on port 5000 while the first still waits, the exchange stores the new
    // reply and fails the old one. This comes before apply, because an outcome may be among the
    // actions performed there, and it looks for the reply in the map.
    void on(const Start& start) {
        // Nobody waits on a closed sender, which is what a court without a start has.
        std::exchange(pending_starts_[start.request.port], start.reply)
            .try_send(fail("A newer start replaced this one"));
        apply(input::StartSession{start.request});
    }

    void on(const EndSession& end) { apply(input::EndSession{end.port}); }

    void on(const OpenOverlayPipe& open) {
        // Without a pipe nothing is sent. The reply sender goes with the message, and the closed
        // channel tells the caller that there is none.
        if (const auto pipe = overlays_.open_pipe(open.session_id)) open.reply.try_send(*pipe);
    }

    // The one way into the flow. It runs without suspending, so no other task on the strand can
    // come between an input and its actions.
    void apply(const FlowInput& input) {
        for (const auto& action : flow_.handle(input)) std::visit([&](const auto& kind) { perform(kind); }, action);
    }

    void perform(const LogLine& line) { log_.write(line); }
    void perform(const action::Notify& notice) { ui_.show_toast(notice.message, link::ToastKind::Error); }

    // The request runs in its own task, so messages and timers are still handled while the backend
    // answers.
    void perform(const action::StartSessionRest& start) {
        requests_.add(spawn(strand_, "scoreboard start", post(start)));
    }
    void perform(const action::EndSessionRest& end) { requests_.add(spawn(strand_, "scoreboard end", post(end))); }

    void perform(const action::AttachOverlay& attach) { overlays_.attach(attach.session_id, attach.url); }
    void perform(const action::RefreshOverlay& refresh) { overlays_.refresh(refresh.session_id, refresh.updated_at); }
    void perform(const action::DetachOverlay& detach) { overlays_.detach(detach.session_id); }

    // A socket that is still there is destroyed and replaced, so there is one at most.
    void perform(action::Connect) {
        socket_.emplace(strand_, api_.base_url(), log_, std::bind_front(&Worker::apply, this));
    }
    void perform(action::Disconnect) { socket_.reset(); }

    // Without a socket the event is dropped, not kept for the next connection.
    void perform(const action::Emit& emit) {
        if (socket_) socket_->client().emit(emit.event, emit.payload);
    }

    // Dropped likewise without a socket, in which case no acknowledgement will come for this id.
    void perform(const action::EmitWithAck& emit) {
        if (socket_) socket_->client().emit_with_ack(emit.ack_id, emit.event, emit.payload);
    }

    // Scheduling a key again replaces its task, so the earlier timer ends and only the newer one
    // can fire.
    void perform(const action::ScheduleTimer& timer) {
        timers_[timer.key] = spawn(strand_, "scoreboard timer", wait(timer));
    }
    void perform(const action::CancelTimer& timer) { timers_.erase(timer.key); }

    // The tile changes only on success, but a waiting caller hears of either result.
    void perform(const action::StartOutcome& outcome) {
        if (const auto& session = outcome.session) {
            ui_.set_tile_scoreboard(outcome.port, link::ScoreboardTile{.otp = session->otp_code.value_or(""),
                                                                       .sport = session->sport_type,
                                                                       .url = scoreboard_link(page_url_, *session)});
        }
        // Taking the reply out of the map means that it is answered once; a later outcome for the
        // port finds nobody waiting.
        if (const auto waiting = pending_starts_.extract(outcome.port)) waiting.mapped().try_send(outcome.session);
    }

    void perform(const action::SessionEnded& ended) { ui_.set_tile_scoreboard(ended.port, std::nullopt); }

    // The action is taken by value, here and in the other side tasks, because the list it came
    // from is gone once apply returns.
    Task<> post(action::StartSessionRest start) {
        auto result = co_await backend::scoreboard::create_session(api_, start.body);
        apply(input::StartResult{start.port, std::move(result)});
    }

    Task<> post(action::EndSessionRest end) {
        const auto ended = co_await backend::scoreboard::end_session(api_, end.session_id);
        // Only a failure is passed to the flow; a success gives it no input.
        if (!ended) apply(input::EndFailed{end.session_id, ended.error()});
    }

    Task<> wait(action::ScheduleTimer timer) {
        co_await sleep_for(timer.delay);
        apply(input::Timer{timer.key});
    }

    const Executor strand_;
    const backend::ApiClient api_;
    const Logger log_;
    link::UiState& ui_;
    const std::string page_url_;

    // Members are initialised in the order of declaration, so this has to stay below the API
    // client, and the overlays below the strand and the log.
    ScoreboardFlow flow_{api_.base_url(), time_ordered_uuid(wall_now())};
    std::map<std::uint16_t, Sender<Result<ScoreboardSession>>> pending_starts_;
    // The callback is bound to this address, so the worker must not move. It lives behind a unique
    // pointer, and moving that leaves it in place.
    Overlays overlays_{strand_, log_, std::bind_front(&Worker::apply, this)};
    std::optional<ScoreboardSocket> socket_;
    std::map<TimerKey, ScopedTask> timers_;
    // Members are destroyed in reverse order, so the requests go first and the timers next, before
    // the socket, overlays and flow that they reach through apply.
    TaskSet requests_;
};

ScoreboardClient::ScoreboardClient(const Executor& strand, backend::ApiClient api, const Logger& log, link::UiState& ui,
                                   std::string page_url) {
    // Unbounded, so that the calls below can send without waiting for room.
    auto [sender, receiver] = make_channel<Message>(unbounded);
    auto worker = std::make_unique<Worker>(strand, std::move(api), log, ui, std::move(page_url));
    spawn(strand, "scoreboard client", Worker::run(std::move(worker), std::move(receiver)));
    messages_ = std::move(sender);
}

// One place is enough, as a start gets a single reply. If the worker ends first, its pending
// replies go with it, and the closed channel becomes the error below.
Task<Result<ScoreboardSession>> ScoreboardClient::start_session(StartRequest request) const {
    auto [reply, outcome] = make_channel<Result<ScoreboardSession>>(1);
    messages_.try_send(Start{std::move(request), std::move(reply)});
    co_return (co_await outcome.next()).value_or(fail("The scoreboard service stopped"));
}

void ScoreboardClient::end_session(std::uint16_t port) const { messages_.try_send(EndSession{port}); }

// An empty result covers both a session without a pipe and a worker that has ended.
Task<std::optional<OverlayPipe>> ScoreboardClient::open_overlay_pipe(std::string session_id) const {
    auto [reply, pipe] = make_channel<OverlayPipe>(1);
    messages_.try_send(OpenOverlayPipe{std::move(session_id), std::move(reply)});
    co_return co_await pipe.next();
}

}  // namespace mavlix::app
