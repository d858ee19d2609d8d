#pragma once

#include "core/scoreboard/flow_messages.h"
#include "core/scoreboard/flow_timer.h"
#include "core/scoreboard/pending_acks.h"

#include <map>

namespace mavlix::core::scoreboard {

/// Keeps the active sessions known to the backend's socket: it registers each on every connection, tells a
/// requester once that is confirmed, and sends the heartbeats.
class Registrar {
public:
    explicit Registrar(std::string client_id) : client_id_{std::move(client_id)} {}

    void activate(ScoreboardSession session, FlowActions& out);

    /// These two do nothing for a court without an active session.
    void update_session(std::uint16_t port, const Json& event);
    void end_session(std::uint16_t port, FlowActions& out);

    /// Closes the socket, unless a session is active.
    void disconnect_if_idle(FlowActions& out);

    void on_connected(FlowActions& out);
    void on_disconnected(std::string_view reason, FlowActions& out);
    void on_ack(std::uint64_t id, const Json& answer, FlowActions& out);
    void on_timer(const TimerKey& key, FlowActions& out);

private:
    enum class SocketState { Idle, Connecting, Connected, Lost };

    enum class Status {
        Waiting,    ///< For the socket, under its `Registration` timer.
        Batched,    ///< For its batch. A refusal there is retried, and does not fail the start.
        Direct,     ///< For its own answer. A refusal fails the start.
        Confirmed,  ///< The requester has the session.
    };

    struct Active {
        ScoreboardSession session;
        std::uint64_t sequence;
        Status status = Status::Waiting;

        timer::Registration timer_key() const { return {session.port, sequence}; }
    };

    Active* find(std::uint16_t port);
    Active remove(std::uint16_t port, FlowActions& out);

    static void wait_for_socket(Active& active, FlowActions& out);
    void register_all(FlowActions& out);
    void emit_register(const ScoreboardSession& session, bool in_batch, FlowActions& out);
    void on_register_ack(std::uint64_t id, const Result<>& result, FlowActions& out);
    void close_batch(FlowActions& out);
    void confirm_registered(Active& active, FlowActions& out);
    void fail_session(std::uint16_t port, std::string message, FlowActions& out);
    void send_heartbeats(FlowActions& out);

    /// Drops what only made sense on the connection that has gone.
    void leave_connection(FlowActions& out);

    /// Only while there is a session to serve, and a connection to serve it on.
    void arm(FlowTimer& timer, FlowActions& out);

    std::string client_id_;
    SocketState socket_ = SocketState::Idle;
    std::map<std::uint16_t, Active> active_;
    PendingAcks acks_;
    std::uint64_t counter_ = 0;  // numbers activations and acknowledgements
    FlowTimer retry_{timer::Retry{}, 3s};
    FlowTimer heartbeat_{timer::Heartbeat{}, 20s};
};

}  // namespace mavlix::core::scoreboard
