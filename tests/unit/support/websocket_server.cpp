/*
 * Plays the server's side of a WebSocket with hand-made frames. accept() takes a connection and
 * completes the HTTP upgrade, and the peer it returns then sends and reads one frame at a time.
 */
#include "support/websocket_server.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "support/captured_log.h"

#include <re2/re2.h>

namespace mavlix::test {

Task<> WebSocketPeer::say(std::string text, Opcode opcode) {
    // The bit 0x80 marks a complete message, so a text starts with 0x81. The size must stay below
    // 126, because larger values in the second byte announce a longer size field.
    const std::string header{static_cast<char>(0x80 | std::to_underlying(opcode)), static_cast<char>(text.size())};
    co_await host::write_all(socket_, header + text);
}

Task<std::string> WebSocketPeer::hear() {
    const auto header = co_await host::read_exactly(socket_, 2);
    if (!header) co_return "(gone)";

    // The top bit only says that the frame is masked. A size of 126 means that the real one
    // follows in two bytes, high byte first: 1 and 44 make 300.
    std::size_t size = as_unsigned(*header)[1] & 0x7F;
    if (size == 126) {
        const auto wide = (co_await host::read_exactly(socket_, 2)).value();
        size = as_unsigned(wide)[0] << 8 | as_unsigned(wide)[1];
    }
    const auto mask = (co_await host::read_exactly(socket_, 4)).value();
    auto text = (co_await host::read_exactly(socket_, size)).value();
    // A client must mask what it sends, and the same XOR with the four repeating bytes undoes it.
    for (std::size_t at = 0; at < size; ++at) text[at] ^= mask[at % 4];
    co_return Opcode(header->front() & 0x0F) == Opcode::Close ? "(close)" : text;
}

void WebSocketPeer::cut() {
    // Lingering for zero seconds turns the close into a reset instead of an orderly end.
    socket_.set_option(asio::socket_base::linger{true, 0});
    socket_.close();
}

std::string WebSocketServer::url(std::string_view scheme) const {
    return fmt::format("{}://127.0.0.1:{}", scheme, listener_.local_endpoint().port());
}

Task<WebSocketPeer> WebSocketServer::accept() {
    auto socket = co_await host::accept_next(listener_, CapturedLog{}.logger(), "");
    // Read byte by byte, so that a frame sent right behind the request stays in the socket for
    // hear().
    std::string request;
    while (!request.ends_with("\r\n\r\n")) request += (co_await host::read_exactly(socket, 1)).value();

    std::string key;
    RE2::PartialMatch(request, R"(Sec-WebSocket-Key: (\S+))", &key);
    // The protocol has the server prove that it understood the upgrade by hashing the client's key
    // joined to this fixed text.
    const auto proof = base64_encode(digest(Hash::Sha1, key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"));
    co_await host::write_all(socket, fmt::format("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                                 "Connection: upgrade\r\nSec-WebSocket-Accept: {}\r\n\r\n",
                                                 proof));
    co_return WebSocketPeer{std::move(socket), std::move(request)};
}

}  // namespace mavlix::test
