/*
 * Keeps a Socket.IO connection alive in a background task. The client object holds only the
 * sending end of a packet channel; `read_loop` owns the receiving end, connects, lets `converse`
 * carry packets, and waits before it tries again. Dropping the sender is the signal to stop, once
 * the queued packets are used up.
 */
#include "backend/sio/client.h"

#include "backend/sio/backoff.h"
#include "backend/sio/connection.h"

namespace mavlix::backend::sio {
namespace {

constexpr auto handshake_limit = 10s;
constexpr auto first_reconnect_wait = 1s;
constexpr auto longest_reconnect_wait = 5s;

SocketEvent to_socket_event(Packet packet) {
    return std::visit([](auto& kind) -> SocketEvent { return std::move(kind); }, packet);
}

/// Carries packets both ways until the owner closes. Fails, with the reason, when the connection is lost first.
Task<Result<>> converse(Connection connection, Receiver<std::string>& packets, const Sender<SocketEvent>& events) {
    // Each pass takes at most one packet from either side, so neither can starve the other. The
    // race at the end sleeps until one side has something or the ping deadline passes.
    while (!packets.ended()) {
        auto incoming = co_await connection.take();
        if (!incoming) co_return fail(incoming.error());
        if (*incoming) co_await events.send(to_socket_event(std::move(**incoming)));

        if (const auto packet = packets.try_next(); packet && !co_await connection.send(*packet))
            co_return fail("transport close");
        co_await race(connection.ready(), packets.ready());
    }
    co_await connection.leave();
    co_return Result<>{};
}

// Throws away what is emitted between connections, so that stale packets do not go out after a
// reconnect. The end of the channel also stops the loop, so closing cuts the wait short.
Task<> discard_until(Instant deadline, Receiver<std::string>& packets) {
    while (co_await packets.next(deadline)) {
    }
}

Task<> read_loop(std::string base_url, Receiver<std::string> packets, Sender<SocketEvent> events) {
    Backoff backoff{first_reconnect_wait, longest_reconnect_wait};
    do {
        auto handshake = Connection::open(base_url, Namespace{}, Json(), handshake_limit);
        // `open` applies its limit to several steps in turn, which could add up to more than 10s;
        // this outer limit bounds them together.
        auto connection = (co_await with_timeout(handshake_limit, std::move(handshake))).value_or(fail("timeout"));
        if (connection) {
            // A handshake that succeeds brings the next wait back to the 1s step, however long the
            // earlier failures had made it.
            backoff.reset();
            co_await events.send(Connected{});
            const auto talked = co_await converse(std::move(*connection), packets, events);
            if (!talked) co_await events.send(Disconnected{talked.error()});
        } else {
            co_await events.send(Error{connection.error()});
        }
        co_await discard_until(monotonic_now() + backoff.next(), packets);
    } while (!packets.ended());
}

}  // namespace

SocketIoClient SocketIoClient::connect(const Executor& strand, std::string base_url, Sender<SocketEvent> events) {
    // Without a bound, a slow connection never makes `emit` find the channel full.
    auto [sender, receiver] = make_channel<std::string>(unbounded);
    spawn(strand, "Socket.IO client", read_loop(std::move(base_url), std::move(receiver), std::move(events)));
    return SocketIoClient{std::move(sender)};
}

void SocketIoClient::emit(std::string_view name, const Json& payload) const {
    // The packet is encoded here, so the payload need not outlive the call.
    packets_.try_send(Namespace{}.event_packet(name, payload));
}

void SocketIoClient::emit_with_ack(std::uint64_t id, std::string_view name, const Json& payload) const {
    packets_.try_send(Namespace{}.event_packet(name, payload, id));
}

}  // namespace mavlix::backend::sio
