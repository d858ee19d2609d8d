/*
 * Runs one Socket.IO connection over a WebSocket, from the open packet through joining the
 * namespace to taking leave. The open packet yields the longest silence allowed between pings.
 * After `open`, the owner alternates `ready` and `take`, and `take` is where pings are answered
 * and a lost connection is noticed.
 */
#include "backend/sio/connection.h"

namespace mavlix::backend::sio {

Task<Result<Connection>> Connection::open(std::string_view base_url, Namespace space, Json auth, Duration limit) {
    auto socket = co_await net::WebSocket::connect(socket_url(base_url), limit);
    if (!socket) co_return fail(socket.error());

    const auto first = co_await socket->texts().next(monotonic_now() + limit);
    if (!first) co_return fail(socket->texts().ended() ? "closed before the open packet" : "timeout");
    const auto ping_total = parse_open_packet(*first);
    if (!ping_total) co_return fail("bad open packet");

    Connection connection{std::move(*socket), std::move(space), *ping_total};
    if (const auto joined = co_await connection.join(auth, limit); !joined) co_return fail(joined.error());
    co_return connection;
}

Task<Result<>> Connection::join(const Json& auth, Duration limit) {
    // One deadline covers the whole join. With a limit of 10s and 45s allowed between pings, each
    // read waits only for what is left of the 10s.
    const auto deadline = monotonic_now() + limit;
    auto sent = co_await send(space_.connect_packet(auth));
    while (sent) {
        // A server that pings but never lets us in would otherwise hold the caller for good.
        const auto text = co_await socket_.texts().next(std::min(deadline, monotonic_now() + ping_total_));
        if (!text) co_return fail(socket_.texts().ended() ? "closed during connect" : "no namespace reply");

        if (const auto reply = space_.parse_connect_reply(*text)) {
            if (!*reply) co_return fail(reply->error());
            session_id_ = **reply;
            expect_next_ping();
            break;
        }
        // Pings need their pong even before the join is done; other texts are ignored. If a send
        // fails, the loop ends and its error is returned.
        if (text == ping) sent = co_await send(pong);
    }
    co_return sent;
}

// Waking at the ping deadline too lets `take` run and report the timeout when the server has gone
// silent.
Task<> Connection::ready() { return socket_.texts().ready(ping_deadline_); }

// An empty success means that there is nothing for the owner yet, not that the connection is lost.
// A ping moves the deadline before the deadline is checked, and an ended socket is reported as
// closed rather than as a ping timeout.
Task<Result<std::optional<Packet>>> Connection::take() {
    const auto text = socket_.texts().try_next();
    if (text == ping) {
        expect_next_ping();
        if (!co_await send(pong)) co_return fail("transport close");
    }
    if (text && space_.is_disconnect(*text)) co_return fail("io server disconnect");
    if (!text && socket_.texts().ended()) co_return fail("transport close");
    if (monotonic_now() >= ping_deadline_) co_return fail("ping timeout");
    co_return text ? space_.parse_packet(*text) : std::nullopt;
}

Task<> Connection::leave() {
    // If the farewell cannot be sent, the closing step is skipped.
    if (co_await send(space_.disconnect_packet())) co_await socket_.close();
}

}  // namespace mavlix::backend::sio
