#include "net/lan/button_server.h"

#include "base/task_set.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>

namespace mavlix::net {
namespace {

namespace http = boost::beast::http;
using Parser = http::request_parser<http::string_body>;

constexpr auto connection_limit = 5s;
// Below the connection's limit: presses queued behind a store that fails slowly (a locked jobs.db gives way after 2 s)
// must still be answered, since their clips are cut all the same.
constexpr auto press_keeping_limit = 3s;
constexpr std::size_t most_connections = 128;
constexpr std::size_t most_request_bytes = 32 << 10;  // also bounds what the parser does not, such as chunk headers

LanRequest to_request(const Parser& parser, bool body_too_large) {
    const auto& message = parser.get();
    LanRequest request{.method = std::string{message.method_string()}, .target = std::string{message.target()}};
    for (const auto& header : message)
        request.headers.push_back({std::string{header.name_string()}, std::string{header.value()}});
    if (!body_too_large) request.body = message.body();
    return request;
}

/// None when the peer goes away or does not speak HTTP.
Task<std::optional<LanRequest>> read_request(host::TcpSocket& socket) {
    Parser parser;
    parser.body_limit(lan_body_limit);
    parser.eager(true);

    std::string unparsed;
    std::array<char, 2048> piece{};
    for (std::size_t total = 0; total < most_request_bytes;) {
        const auto count = (co_await host::read_some(socket, piece)).value_or(0);
        if (count == 0) break;
        total += count;
        unparsed.append(piece.data(), count);

        boost::system::error_code error;
        unparsed.erase(0, parser.put(asio::buffer(unparsed), error));
        if (error == http::error::body_limit) co_return to_request(parser, true);
        if (error && error != http::error::need_more) break;
        if (parser.is_done()) co_return to_request(parser, false);
    }
    co_return std::nullopt;
}

std::string to_bytes(const LanResponse& response) {
    const std::string_view reason = http::obsolete_reason(http::int_to_status(response.status));
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                       response.status, reason, response.body.content_type, response.body.text.size(),
                       response.body.text);
}

/// Closing with bytes unread would reset the connection, and the peer might never see the answer.
Task<> wait_for_close(host::TcpSocket& socket) {
    boost::system::error_code already_gone;
    socket.shutdown(host::TcpSocket::shutdown_send, already_gone);
    std::array<char, 16 << 10> discarded{};
    while ((co_await host::read_some(socket, discarded)).value_or(0) > 0) {
    }
}

Task<> exchange(host::TcpSocket& socket, const ButtonRouter& router) {
    const auto request = co_await read_request(socket);
    if (!request) co_return;
    const auto answer = router.answer(*request);
    // A crash after the answer must not lose the press, so the answer waits for it to be kept. A store that cannot
    // keep it in time has logged why, and the press is cut from memory.
    std::ignore = co_await with_timeout(press_keeping_limit, router.presses_kept());
    if (co_await host::write_all(socket, to_bytes(answer))) co_await wait_for_close(socket);
}

Task<> serve_connection(host::TcpSocket socket, ButtonRouter router) {
    co_await with_timeout(connection_limit, exchange(socket, router));
}

}  // namespace

Task<> serve_buttons(host::TcpListener listener, ButtonRouter router, Logger log) {
    const auto strand = co_await this_strand;
    // A host that floods the port then only cuts its own connections, and a slow controller elsewhere gets through.
    BusiestSourceMakesRoom<asio::ip::address> connections{most_connections};
    for (;;) {
        auto socket = co_await host::accept_next(listener, log, "[LAN]");
        boost::system::error_code gone;
        const auto source = socket.remote_endpoint(gone).address();
        if (gone) continue;
        connections.add(source, spawn(strand, "lan-connection", serve_connection(std::move(socket), router)));
    }
}

}  // namespace mavlix::net
