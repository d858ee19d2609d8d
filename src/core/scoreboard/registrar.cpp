/*
 * Registers active sessions over the socket and answers their requesters through the actions it
 * appends. A session activated on an open connection is registered alone and stands or falls by
 * its own answer; the others wait for the connection and are registered as a batch. A new
 * connection or a retry registers all sessions again, confirmed ones included. Acknowledgements,
 * timeouts and timers may arrive late, so each is matched against the current state before it
 * counts.
 */
#include "core/scoreboard/registrar.h"

#include "base/overloaded.h"
#include "base/text.h"

namespace mavlix::core::scoreboard {
namespace {

constexpr auto socket_wait_limit = 12s;
constexpr auto ack_limit = 8s;
constexpr std::string_view timeout_code = "socket_timeout";

Failure register_error(std::string_view code) {
    if (code == timeout_code) return fail("operation has timed out ({})", code);
    return fail("Failed to register desktop session ({})", code);
}

Result<> register_result(const Json& answer) {
    // Anything but an `ok` that equals true is a refusal, and the fallback code stands in when the
    // answer gives none.
    if (json_field(answer, "ok") == true) return {};
    return register_error(json_string(json_field(answer, "code")).value_or("desktop_register_failed"));
}

}  // namespace

void Registrar::activate(ScoreboardSession session, FlowActions& out) {
    const auto port = session.port;
    // The fresh sequence sets this activation apart from an earlier one on the same port, whose
    // timer may still fire.
    auto& active = active_[port] = {std::move(session), ++counter_};
    if (socket_ == SocketState::Connected) {
        active.status = Status::Direct;
        emit_register(active.session, false, out);
        return;
    }
    // While the socket is connecting or lost no second `Connect` is sent, since it reconnects by
    // itself.
    if (socket_ == SocketState::Idle) {
        socket_ = SocketState::Connecting;
        out.emplace_back(action::Connect{});
    }
    wait_for_socket(active, out);
}

void Registrar::update_session(std::uint16_t port, const Json& event) {
    if (auto* active = find(port)) active->session.update(event);
}

void Registrar::end_session(std::uint16_t port, FlowActions& out) {
    if (!active_.contains(port)) return;
    const auto ended = remove(port, out);
    // A session that is not yet confirmed still owes its requester an outcome, and this is it.
    if (ended.status != Status::Confirmed) out.emplace_back(ended_early(port));
    out.emplace_back(action::EndSessionRest{ended.session.session_id});
    out.emplace_back(action::DetachOverlay{ended.session.session_id});
    out.emplace_back(action::SessionEnded{port});
    if (active_.empty()) heartbeat_.cancel(out);
}

void Registrar::disconnect_if_idle(FlowActions& out) {
    if (!active_.empty() || socket_ == SocketState::Idle) return;
    // Leaving `Connected` first makes `on_disconnected` ignore the close that follows, so it is
    // not logged as a loss.
    socket_ = SocketState::Idle;
    leave_connection(out);
    out.emplace_back(action::Disconnect{});
}

void Registrar::on_connected(FlowActions& out) {
    // The state has to change before `arm` is called, which does nothing unless the socket is
    // connected.
    socket_ = SocketState::Connected;
    out.emplace_back(client_line(LogLevel::Info, "Socket connected"));
    register_all(out);
    arm(heartbeat_, out);
}

void Registrar::on_disconnected(std::string_view reason, FlowActions& out) {
    if (socket_ != SocketState::Connected) return;
    socket_ = SocketState::Lost;
    leave_connection(out);
    // Unanswered sessions get a new time limit for the reconnect. Confirmed ones keep their status
    // and have no limit; the next connection registers them again.
    for (auto& [port, active] : active_)
        if (active.status == Status::Batched || active.status == Status::Direct) wait_for_socket(active, out);

    if (active_.empty()) {
        out.emplace_back(client_line(LogLevel::Info, "Socket disconnected after all sessions ended"));
    } else {
        const auto text = fmt::format("Socket disconnected while scoreboard sessions are active ({})", reason);
        out.emplace_back(client_line(LogLevel::Error, text));
    }
}

void Registrar::on_ack(std::uint64_t id, const Json& answer, FlowActions& out) {
    on_register_ack(id, register_result(answer), out);
}

void Registrar::on_timer(const TimerKey& key, FlowActions& out) {
    const auto registration = [&](const timer::Registration& expired) {
        const auto* active = find(expired.port);
        // The sequence must match too: a timer for port 5000 with sequence 3 does nothing to a
        // session there with sequence 7.
        if (active && active->status == Status::Waiting && active->timer_key() == expired)
            fail_session(expired.port, "Scoreboard socket connection timeout", out);
    };
    // A missing answer takes the same path as a refusal, so it fails a direct start but only leads
    // to a retry for a batch.
    const auto ack = [&](timer::Ack expired) { on_register_ack(expired.id, register_error(timeout_code), out); };
    const auto retry = [&](timer::Retry) {
        retry_.on_fired();
        if (socket_ == SocketState::Connected) register_all(out);
    };
    const auto heartbeat = [&](timer::Heartbeat) {
        // The timer must count as stopped before `send_heartbeats` arms it again; otherwise `arm`
        // would schedule nothing and the heartbeats would end.
        heartbeat_.on_fired();
        if (socket_ == SocketState::Connected) send_heartbeats(out);
    };
    std::visit(Overloaded{registration, ack, retry, heartbeat}, key);
}

Registrar::Active* Registrar::find(std::uint16_t port) {
    const auto found = active_.find(port);
    return found == active_.end() ? nullptr : &found->second;
}

Registrar::Active Registrar::remove(std::uint16_t port, FlowActions& out) {
    // The port must have an entry, as an empty node has no mapped value to read. Both callers make
    // sure of that.
    auto removed = std::move(active_.extract(port).mapped());
    if (removed.status == Status::Waiting) out.emplace_back(action::CancelTimer{removed.timer_key()});
    return removed;
}

void Registrar::wait_for_socket(Active& active, FlowActions& out) {
    active.status = Status::Waiting;
    out.emplace_back(action::ScheduleTimer{active.timer_key(), socket_wait_limit});
}

void Registrar::register_all(FlowActions& out) {
    // Opening the batch first keeps answers still due from an earlier one from holding this one
    // up.
    acks_.open_batch();
    for (auto& [port, active] : active_) {
        // Direct and confirmed sessions are sent along but keep their status, so a refusal still
        // fails a direct start and never undoes a confirmed one.
        if (active.status == Status::Waiting) {
            out.emplace_back(action::CancelTimer{active.timer_key()});
            active.status = Status::Batched;
        }
        emit_register(active.session, true, out);
    }
}

void Registrar::emit_register(const ScoreboardSession& session, bool in_batch, FlowActions& out) {
    // Ids are never reused, so a late answer from a former connection cannot settle a registration
    // on this one.
    const auto id = ++counter_;
    acks_.add(id, {session.session_id, session.port, in_batch});
    Json payload{{"sessionId", session.session_id},
                 {"clubId", session.club_id},
                 {"courtId", session.court_id},
                 {"port", session.port},
                 {"desktopClientId", client_id_}};
    out.emplace_back(action::EmitWithAck{"desktop.register", std::move(payload), id});
    out.emplace_back(action::ScheduleTimer{timer::Ack{id}, ack_limit});
}

void Registrar::on_register_ack(std::uint64_t id, const Result<>& result, FlowActions& out) {
    const auto ack = acks_.settle(id);
    if (!ack) return;
    out.emplace_back(action::CancelTimer{timer::Ack{id}});

    // The session may have ended since, or another may have taken its port; then the answer must
    // not touch what is there now.
    if (auto* active = find(ack->port); active && active->session.session_id == ack->session_id) {
        const bool direct = active->status == Status::Direct;
        if (result) {
            // A batched session is not confirmed here but in `close_batch`, once the whole batch
            // is in.
            if (direct) confirm_registered(*active, out);
        } else if (direct) {
            fail_session(ack->port, result.error(), out);
        } else if (ack->in_batch) {
            acks_.add_batch_error(fmt::format("{}@{}: {}", ack->session_id, ack->port, result.error()));
        } else {
            // The refusal belongs to an earlier batch, whose errors are no longer gathered, so it
            // only asks for a retry.
            arm(retry_, out);
        }
    }
    // This runs even if the session is gone, as its answer may be the last one the batch waits
    // for. It comes after the error is added, so that the last refusal is counted.
    if (ack->in_batch && !acks_.batch_waits()) close_batch(out);
}

void Registrar::close_batch(FlowActions& out) {
    if (const auto errors = acks_.take_batch_errors(); errors.empty()) {
        retry_.cancel(out);
    } else {
        const auto text =
            fmt::format("Failed to register {} session(s). Retrying... {}", errors.size(), join(errors, "; "));
        out.emplace_back(client_line(LogLevel::Error, text));
        arm(retry_, out);
    }
    // Refused sessions are confirmed as well. If one of three is refused, the log reports 1
    // session, the retry is armed, and all three requesters still get their session.
    for (auto& [port, active] : active_)
        if (active.status == Status::Batched) confirm_registered(active, out);
}

void Registrar::confirm_registered(Active& active, FlowActions& out) {
    active.status = Status::Confirmed;
    out.emplace_back(action::StartOutcome{active.session.port, active.session});
    // The connection may have opened, or lost its last session, with no heartbeat running, so a
    // confirmation starts it.
    arm(heartbeat_, out);
}

void Registrar::fail_session(std::uint16_t port, std::string message, FlowActions& out) {
    // Only waiting or direct sessions come here, so the requester has had no outcome yet and the
    // failure below is the first.
    const auto failed = remove(port, out);
    out.emplace_back(action::DetachOverlay{failed.session.session_id});
    out.emplace_back(action::EndSessionRest{failed.session.session_id});
    out.emplace_back(action::StartOutcome{port, fail(std::move(message))});
}

void Registrar::send_heartbeats(FlowActions& out) {
    for (const auto& [port, active] : active_) {
        Json payload{{"sessionId", active.session.session_id}, {"desktopClientId", client_id_}};
        out.emplace_back(action::Emit{"session.heartbeat", std::move(payload)});
    }
    // Arming again keeps the heartbeat going until no session or no connection is left.
    arm(heartbeat_, out);
}

void Registrar::leave_connection(FlowActions& out) {
    // Dropping the pending entries along with their timers means that an answer or timeout
    // arriving later settles nothing.
    for (const auto& [id, ack] : acks_.take_all()) out.emplace_back(action::CancelTimer{timer::Ack{id}});
    retry_.cancel(out);
    heartbeat_.cancel(out);
}

void Registrar::arm(FlowTimer& timer, FlowActions& out) {
    if (socket_ == SocketState::Connected && !active_.empty()) timer.arm(out);
}

}  // namespace mavlix::core::scoreboard
