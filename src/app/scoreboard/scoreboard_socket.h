#pragma once

#include "backend/sio/client.h"
#include "core/scoreboard/flow_messages.h"

#include <functional>

namespace mavlix::app {

/// One Socket.IO client, heard as inputs of the scoreboard flow. To be used on its strand only.
/// Once it has gone nothing more is heard of it, not even of a handshake that was under way.
class ScoreboardSocket {
public:
    /// May destroy the socket.
    using Listener = std::function<void(const core::scoreboard::FlowInput&)>;

    ScoreboardSocket(const Executor& strand, std::string_view backend_url, Logger log, Listener listener);

    const backend::sio::SocketIoClient& client() const { return client_; }

private:
    ScoreboardSocket(const Executor& strand, std::string_view backend_url, Logger log, Listener listener,
                     Channel<backend::sio::SocketEvent> events);

    backend::sio::SocketIoClient client_;
    ScopedTask relay_;
};

}  // namespace mavlix::app
