#pragma once

#include "backend/sio/packets.h"
#include "base/channel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace mavlix::backend::sio {

/// A handshake succeeded.
struct Connected {
    bool operator==(const Connected&) const = default;
};

/// A connection that had been made was lost.
struct Disconnected {
    std::string reason;

    bool operator==(const Disconnected&) const = default;
};

/// A handshake failed.
struct Error {
    std::string text;

    bool operator==(const Error&) const = default;
};

using SocketEvent = std::variant<Connected, Disconnected, Error, Event, Ack>;

/// A connection to the default namespace that comes back by itself, until it is closed or dropped.
/// Emitting never waits and promises nothing: a packet goes out if the connection, or the handshake under way,
/// holds; otherwise it is lost.
class SocketIoClient {
public:
    /// Returns at once. A full `events` channel holds the connection up, pings included.
    static SocketIoClient connect(const Executor& strand, std::string base_url, Sender<SocketEvent> events);

    void emit(std::string_view name, const Json& payload) const;

    /// The answer comes as an `Ack` with the same id, or never.
    void emit_with_ack(std::uint64_t id, std::string_view name, const Json& payload) const;

    /// Sends what was emitted before, then takes leave of the server. No `Disconnected` follows.
    void close() { packets_ = {}; }

private:
    explicit SocketIoClient(Sender<std::string> packets) : packets_{std::move(packets)} {}

    Sender<std::string> packets_;
};

}  // namespace mavlix::backend::sio
