/*
 * Answers HTTP/1.1 requests from a script or a handler, one request to a connection. The
 * constructor opens the port and spawns an accept loop, which spawns a task for each connection.
 * That task reads the request, asks the shared state for a reply, and sends it with whatever fault
 * it carries. The state is held by shared pointer, so a connection can still use it while the
 * server object is being destroyed.
 */
#include "support/http_server.h"

#include "base/guarded.h"
#include "base/text.h"
#include "host/tcp.h"
#include "support/captured_log.h"
#include "support/tasks.h"

namespace mavlix::test {

struct HttpServer::State {
    Guarded<Handler> handler;
    Guarded<std::vector<SeenRequest>> requests;

    // The request is recorded first and that lock released, so a handler may itself call
    // requests(). The handler's own lock is held for the whole call, which keeps calls from
    // overlapping. With no handler left, the connection is dropped.
    Reply answer(const SeenRequest& request) {
        requests.lock()->push_back(request);
        const auto current = handler.lock();
        return *current ? (*current)(request) : Reply{.fault = Reply::Fault::Drop};
    }
};

namespace {

Task<bool> read_more(host::TcpSocket& socket, std::string& bytes) {
    std::string piece(1 << 16, '\0');
    // A failed read counts as zero bytes, just like the end of the stream.
    const auto count = (co_await host::read_some(socket, piece)).value_or(0);
    bytes.append(piece, 0, count);
    co_return count > 0;
}

// "GET /a?b=1 HTTP/1.1" gives the method "GET" and the target "/a?b=1". A request line without a
// space makes at() throw.
SeenRequest parse_head(std::string_view head) {
    const auto lines = split_lines(head);
    const auto words = split(lines.at(0), ' ');
    SeenRequest request{.method = std::string{words.at(0)}, .target = std::string{words.at(1)}};
    for (const auto line : std::span{lines}.subspan(1)) {
        const auto colon = line.find(':');
        request.headers.push_back({std::string{line.substr(0, colon)}, std::string{trim(line.substr(colon + 1))}});
    }
    return request;
}

Task<std::optional<SeenRequest>> read_request(host::TcpSocket& socket) {
    constexpr std::string_view blank_line = "\r\n\r\n";
    std::string bytes;
    while (!bytes.contains(blank_line))
        if (!co_await read_more(socket, bytes)) co_return std::nullopt;

    const auto head_size = bytes.find(blank_line);
    auto request = parse_head(std::string_view{bytes}.substr(0, head_size));
    // The last read may have run past the blank line, and what it brought is the start of the
    // body.
    request.body = bytes.substr(head_size + blank_line.size());
    const auto length = parse_integer<std::size_t>(request.header("Content-Length")).value_or(0);
    while (request.body.size() < length)
        if (!co_await read_more(socket, request.body)) co_return std::nullopt;
    co_return request;
}

// Content-Length gives the full size whatever the fault, so that a client can notice a short body:
// with Truncate, 10 bytes are announced and 5 sent. For Drip this is the head alone, and serve()
// sends the body.
std::string wire_form(const Reply& reply) {
    auto text =
        fmt::format("HTTP/1.1 {} \r\nConnection: close\r\nContent-Length: {}\r\n", reply.status, reply.body.size());
    for (const auto& [name, value] : reply.headers) text += fmt::format("{}: {}\r\n", name, value);
    if (reply.fault == Reply::Fault::Drip) return text + "\r\n";
    return text + "\r\n" + reply.body.substr(0, reply.body.size() / (reply.fault == Reply::Fault::Truncate ? 2 : 1));
}

Task<> serve(host::TcpSocket socket, std::shared_ptr<HttpServer::State> state) {
    const auto request = co_await read_request(socket);
    if (!request) co_return;
    const auto reply = state->answer(*request);
    // The socket belongs to this coroutine, so sleeping here keeps the connection open.
    if (reply.fault == Reply::Fault::Hang)
        co_await sleep_until(Instant::max());
    else if (reply.fault != Reply::Fault::Drop)
        std::ignore = co_await host::write_all(socket, wire_form(reply));
    if (reply.fault != Reply::Fault::Drip) co_return;
    for (const char byte : reply.body) {
        co_await sleep_for(20ms);
        if (!co_await host::write_all(socket, std::string_view{&byte, 1})) co_return;
    }
}

Task<> accept_all(host::TcpListener listener, std::shared_ptr<HttpServer::State> state) {
    const auto log = CapturedLog{}.logger();
    std::vector<ScopedTask> connections;
    for (;;) {
        auto socket = co_await host::accept_next(listener, log, "");
        connections.emplace_back(spawn(co_await this_strand, "connection", serve(std::move(socket), state)));
    }
}

}  // namespace

// With two replies the indices run 0, 1, 1 and so on. The script needs at least one reply, or at()
// throws at the first request. The counter needs no lock of its own, since answer() calls the
// handler under one.
HttpServer::HttpServer(std::vector<Reply> script)
    : HttpServer{Handler{[script = std::move(script), next = 0uz](const SeenRequest&) mutable {
          return script.at(std::min(next++, script.size() - 1));
      }}} {}

HttpServer::HttpServer(Handler handler) : state_{std::make_shared<State>()} {
    state_->handler.replace(std::move(handler));
    const auto strand = scheduler().make_strand();
    auto listener = host::listen_on(strand, host::loopback(0)).value();
    // Port 0 let the system choose, and the choice must be read before the listener moves into the
    // accept task.
    port_ = listener.local_endpoint().port();
    accepting_ = spawn(strand, "http server", accept_all(std::move(listener), state_));
}

// This waits for a handler that is still running, so what the handler refers to need only live as
// long as the server.
HttpServer::~HttpServer() { state_->handler.take(); }

std::string HttpServer::url(std::string_view target) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, target);
}

std::vector<SeenRequest> HttpServer::requests() const { return state_->requests.copy(); }

}  // namespace mavlix::test
