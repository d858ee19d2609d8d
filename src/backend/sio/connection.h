#pragma once

#include "backend/sio/packets.h"
#include "base/task.h"
#include "net/websocket.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::backend::sio {

/// One stay in one namespace, from the handshake to its end. It answers pings and notices when they stop.
class Connection {
public:
    /// `limit` holds for the WebSocket's opening, again for the server's first packet, and again for the namespace's
    /// answer, however often the server pings meanwhile.
    static Task<Result<Connection>> open(std::string_view base_url, Namespace space, Json auth, Duration limit);

    const std::string& session_id() const { return session_id_; }

    /// Waits until `take` has something to do. It takes nothing, so it may lose a `race`.
    Task<> ready();

    /// Deals with one text that has arrived, if any, and gives its packet if it has one for the caller.
    /// Fails, with the reason, when the connection is over.
    Task<Result<std::optional<Packet>>> take();

    Task<Result<>> send(std::string_view packet) { return socket_.send_text(packet); }

    /// Leaves the namespace and closes the WebSocket, as far as the peer still listens.
    Task<> leave();

private:
    Connection(net::WebSocket socket, Namespace space, Duration ping_total)
        : socket_{std::move(socket)}, space_{std::move(space)}, ping_total_{ping_total} {}

    Task<Result<>> join(const Json& auth, Duration limit);
    void expect_next_ping() { ping_deadline_ = monotonic_now() + ping_total_; }

    net::WebSocket socket_;
    Namespace space_;
    Duration ping_total_;
    Instant ping_deadline_;
    std::string session_id_;
};

}  // namespace mavlix::backend::sio
