#pragma once

#include "host/tcp.h"

#include <string>
#include <string_view>

namespace mavlix::test {

/// The server's end of one WebSocket, worked by hand. It shares no code with the client under test.
class WebSocketPeer {
public:
    enum class Opcode : char { Text = 1, Binary = 2, Close = 8 };

    WebSocketPeer(host::TcpSocket socket, std::string request)
        : socket_{std::move(socket)}, request_{std::move(request)} {}

    /// The HTTP request that opened it.
    const std::string& request() const { return request_; }

    /// Takes at most 125 bytes.
    Task<> say(std::string text, Opcode opcode = Opcode::Text);

    /// The client's next text; "(close)" for a close message, "(gone)" when the connection has ended.
    Task<std::string> hear();

    /// Resets the connection, so that the client's next send fails.
    void cut();

private:
    host::TcpSocket socket_;
    std::string request_;
};

/// Listens on a free loopback port. A client that is not accepted is connected all the same, and hears nothing.
class WebSocketServer {
public:
    explicit WebSocketServer(const Executor& strand) : listener_{host::listen_on(strand, host::loopback(0)).value()} {}

    std::string url(std::string_view scheme = "http") const;

    Task<WebSocketPeer> accept();

private:
    host::TcpListener listener_;
};

}  // namespace mavlix::test
