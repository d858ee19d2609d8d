/*
 * Runs a task that owns its state and that the handle feeds through a channel. `stay_connected`
 * alternates between `session`, which serves one connection turn by turn, and a wait in which
 * messages are still taken. What happens is told to `state_`, which answers with actions;
 * `execute_actions` carries them out in order, as log lines, packets or calls to the host. A
 * failed send comes back up as a `Result`, ends the session and leads to the next attempt.
 */
#include "backend/agent/notification_client.h"

#include "backend/sio/connection.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "core/dashboard/agent_state.h"

namespace mavlix::backend {
namespace {

using AgentMessage = NotificationClient::AgentMessage;

constexpr auto connect_limit = 20s;
constexpr auto snapshot_period = 30s;

// Enough to tell in the log what a refused identifier was.
constexpr std::size_t kept_bad_id = 256;

// None for another event, for one that asks for no acknowledgement, and for a payload that is not
// an object; the caller then sends no answer. An id that is not text is still passed on, as
// shortened text with `id_is_text` false, so that the host can answer it.
std::optional<core::RestartRequest> restart_request_in(const sio::Event& event) {
    if (event.name != "desktop.restart" || !event.ack_id || !event.payload.is_object()) return std::nullopt;
    const auto id = json_field(event.payload, "requestId");
    const bool id_is_text = id.is_string();
    return core::RestartRequest{
        .request_id = id_is_text ? id.get<std::string>() : std::string{first_characters(json_text(id), kept_bad_id)},
        .by = json_field_text(event.payload, "by"),
        .force = json_field(event.payload, "force") == true,
        .id_is_text = id_is_text};
}

/// The task behind a `NotificationClient`.
class Agent {
public:
    Agent(NotificationConfig config, std::unique_ptr<AgentHost> host, Logger log, Receiver<AgentMessage> messages)
        : config_{std::move(config)}, host_{std::move(host)}, log_{std::move(log)}, messages_{std::move(messages)} {}

    // Takes the agent by value: the coroutine's frame then owns it for as long as `stay_connected`
    // uses `this`.
    static Task<> run(Agent agent) { co_await agent.stay_connected(); }

private:
    Task<> stay_connected() {
        if (config_.server_url.empty() || config_.api_key.empty() || config_.club_id.empty()) {
            log_.warn("NotificationClient.start missing serverUrl/apiKey/clubId; not connecting");
            // Messages are taken even so, until the handle goes; an event's reply is then false.
            co_return co_await queue_events_until(Instant::max());
        }
        for (;;) {
            const auto ended = co_await session();
            // Before the wait, because `on_message` goes by `connection_` and would otherwise send
            // a snapshot over a dead connection.
            connection_.reset();
            // A lost connection was already told to `state_` inside `session`; a failed handshake
            // or send is told here.
            if (!ended) co_await execute_actions(state_.on_connect_error(ended.error(), moment_now()));

            co_await queue_events_until(monotonic_now() + backoff_.next());
            if (messages_.ended()) co_return;
            co_await execute_actions(state_.check_fallback(monotonic_now()));
        }
    }

    Task<> queue_events_until(Instant deadline) {
        while (const auto message = co_await messages_.next(deadline)) co_await on_message(*message);
    }

    /// One connection, until it is lost or the handle goes. Fails when the handshake or a send does.
    Task<Result<>> session() {
        const Json auth = {{"apiKey", config_.api_key}, {"clubId", config_.club_id}, {"clubName", config_.club_name}};
        auto opened = co_await sio::Connection::open(config_.server_url, space_, auth, connect_limit);
        if (!opened) co_return fail(opened.error());
        connection_ = std::move(*opened);

        auto sent = co_await execute_actions(state_.on_connected(connection_->session_id(), monotonic_now()));
        // Due at once, so the first turn on a new connection sends a snapshot.
        next_snapshot_ = monotonic_now();
        while (sent && !messages_.ended()) {
            const auto incoming = co_await connection_->take();
            if (!incoming) {
                // Only a loss noticed while reading starts the waits afresh; a failed handshake or
                // send leaves them where they stand.
                backoff_.reset();
                co_return co_await execute_actions(state_.on_disconnected(incoming.error(), moment_now()));
            }
            sent = co_await take_turn(*incoming);
            // Wakes for a packet, a message or the snapshot's time, whichever comes first; the
            // next turn tries each source to find out which.
            if (sent) co_await race(connection_->ready(), messages_.ready(next_snapshot_));
        }
        if (sent) co_await connection_->leave();
        co_return sent;
    }

    /// Serves each source once, so that none can starve another.
    Task<Result<>> take_turn(const std::optional<sio::Packet>& incoming) {
        if (const auto* event = incoming ? std::get_if<sio::Event>(&*incoming) : nullptr)
            if (const auto sent = co_await on_desktop_restart(*event); !sent) co_return sent;

        if (const auto now = monotonic_now(); now >= next_snapshot_) {
            // Counted from now, not from the time that was due: a snapshot due at 30 s but served
            // at 33 s is followed by one at 63 s, not by a hurried one at 60 s.
            next_snapshot_ = now + snapshot_period;
            if (const auto sent = co_await send_snapshot(); !sent) co_return sent;
        }

        const auto message = messages_.try_next();
        co_return message ? co_await on_message(*message) : Result<>{};
    }

    Task<Result<>> on_desktop_restart(const sio::Event& event) {
        const auto request = restart_request_in(event);
        if (!request) co_return Result<>{};
        const Json answer = {{"answer", host_->on_restart_request(*request)}};
        co_return co_await connection_->send(space_.ack_packet(*event.ack_id, answer));
    }

    Task<Result<>> on_message(const AgentMessage& message) {
        const auto* event = std::get_if<NotificationClient::Event>(&message);
        // Without a connection the request is simply dropped, since the next connection begins
        // with a snapshot anyway.
        if (!event) co_return connection_ ? co_await send_snapshot() : Result<>{};

        const auto done = co_await execute_actions(state_.on_event(event->name, event->payload, wall_now()));
        // False does not mean lost: an event whose send failed was put back, and goes out over a
        // later connection.
        event->reply.try_send(connection_ && done);
        co_return done;
    }

    Task<Result<>> send_snapshot() {
        co_return co_await connection_->send(space_.event_packet("health.snapshot", host_->health_snapshot()));
    }

    /// Stops at a failed send, and keeps that event and those after it for the next connection.
    Task<Result<>> execute_actions(core::AgentActions actions) {
        // `rest` is a view of `actions`, which is taken by value so that it lives across the
        // waits. If the second of three fails, `rest` holds the second and the third.
        for (std::span rest = actions; !rest.empty(); rest = rest.subspan(1)) {
            if (const auto done = co_await execute(rest.front()); !done) {
                state_.put_back(rest);
                co_return done;
            }
        }
        co_return Result<>{};
    }

    Task<Result<>> execute(const core::AgentAction& action) {
        using namespace core::agent;
        // The visitor's lambdas are no coroutines and cannot wait for a send, so `Emit` leaves its
        // packet here for the last line.
        std::optional<std::string> packet;
        std::visit(
            Overloaded{
                [&](const LogLine& line) { log_.write(line); },
                [&](const Emit& emit) { packet = space_.event_packet("event", emit.record); },
                [&](const FallbackEmail& lost) { host_->on_fallback_email(lost.offline_since, lost.last_error); },
                [&](const Reconnected& back) { host_->on_reconnected(back.offline_for); },
            },
            action);
        co_return packet ? co_await connection_->send(*packet) : Result<>{};
    }

    NotificationConfig config_;
    std::unique_ptr<AgentHost> host_;
    Logger log_;
    Receiver<AgentMessage> messages_;

    sio::Namespace space_{"/agent"};
    // Copied from `config_`, which must stay declared above it.
    sio::Backoff backoff_ = config_.reconnect_waits;
    core::AgentState state_;
    std::optional<sio::Connection> connection_;  // there whenever `state_` asks for an `Emit`
    Instant next_snapshot_;
};

}  // namespace

NotificationClient NotificationClient::spawn(const Executor& strand, NotificationConfig config,
                                             std::unique_ptr<AgentHost> host, Logger log) {
    // `emit` ignores what `try_send` returns, so with a bound a full channel could lose an event
    // unnoticed.
    auto [sender, receiver] = make_channel<AgentMessage>(unbounded);
    Agent agent{std::move(config), std::move(host), std::move(log), std::move(receiver)};
    return {std::move(sender), mavlix::spawn(strand, "notification agent", Agent::run(std::move(agent)))};
}

}  // namespace mavlix::backend
