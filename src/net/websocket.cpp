/*
 * Opens a client WebSocket, plain or over TLS, and feeds its text messages into a channel.
 * Connecting goes through address parsing, name lookup, TCP, TLS if the address asks for it, and
 * the WebSocket handshake; all but the parsing share one time limit. From then on a spawned reader
 * does the reading, while sending and closing go straight to the same stream. Socket object and
 * reader share ownership of that stream, so it lives until both have let go.
 */
#include "net/websocket.h"

#include "host/tcp.h"
#include "host/trust_roots.h"

#include <re2/re2.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

// Asio is compiled once, in base/. Its TLS half is compiled here, in its only user.
#include <boost/asio/ssl/impl/src.hpp>

namespace mavlix::net {

// Hides whether the transport is plain TCP or TLS, so that the code above it deals with one type.
class WebSocket::Stream {
public:
    virtual ~Stream() = default;

    virtual Task<std::optional<std::string>> read_text() = 0;
    virtual Task<Result<>> write_text(std::string_view text) = 0;
    virtual Task<> close() = 0;
};

namespace {

namespace beast = boost::beast;
namespace ssl = asio::ssl;

using ErrorCode = boost::system::error_code;
using OpenStream = Result<std::shared_ptr<WebSocket::Stream>>;
using Endpoints = Result<std::vector<host::Endpoint>>;

// Makes an awaited operation hand back its error code in a tuple instead of throwing it.
constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t largest_message = 1 << 20;
constexpr std::size_t unread_texts_limit = 16;
constexpr auto send_limit = 20s;
constexpr auto close_limit = 1s;

/// The pieces of a WebSocket address.
struct Address {
    bool secure = false;
    // Host and port as written, brackets included; the handshake sends it as the Host header.
    std::string authority;
    // Without the brackets of an IPv6 address, as the name lookup and the certificate check need
    // it.
    std::string host;
    std::string port;
    std::string target;
};

std::optional<Address> parse_address(std::string_view text) {
    static const RE2 pattern{R"(ws(s?)://((?:\[([[:xdigit:]:.]+)\]|([\w.-]+))(?::(\d+))?)(/[[:graph:]]*))"};
    Address address;
    std::string secure, ipv6;
    if (!RE2::FullMatch(text, pattern, &secure, &address.authority, &ipv6, &address.host, &address.port,
                        &address.target))
        return std::nullopt;

    address.secure = !secure.empty();
    if (!ipv6.empty()) address.host = ipv6;
    if (address.port.empty()) address.port = address.secure ? "443" : "80";
    return address;
}

template <class Transport>
class BeastStream final : public WebSocket::Stream {
public:
    explicit BeastStream(Transport transport) : socket_{std::move(transport)} {
        // A longer message makes the read fail, which ends the connection's texts.
        socket_.read_message_max(largest_message);
        // Each text goes out as a single frame.
        socket_.auto_fragment(false);
        socket_.text(true);
    }

    Task<Result<>> upgrade(const Address& address) {
        const auto [error] = co_await socket_.async_handshake(address.authority, address.target, no_throw);
        // Comes before the look at the error, so that a cancelled handshake is not reported as a
        // failed one.
        co_await cancellation_point();
        if (error) co_return fail(error.message());
        co_return Result<>{};
    }

    Task<std::optional<std::string>> read_text() override {
        // Goes round again only after a binary message, with a fresh buffer so that nothing of it
        // is left in the next text. An error and the peer's close both end in an empty result.
        for (;;) {
            beast::flat_buffer message;
            const auto [error, size] = co_await socket_.async_read(message, no_throw);
            co_await cancellation_point();
            if (error) co_return std::nullopt;
            if (socket_.got_text()) co_return beast::buffers_to_string(message.data());
        }
    }

    Task<Result<>> write_text(std::string_view text) override {
        const auto [error, size] = co_await socket_.async_write(asio::buffer(text), no_throw);
        co_await cancellation_point();
        if (error) co_return fail(error.message());
        co_return Result<>{};
    }

    Task<> close() override {
        co_await socket_.async_close(beast::websocket::close_code::normal, no_throw);
        co_await cancellation_point();
    }

private:
    beast::websocket::stream<Transport, /*deflateSupported=*/false> socket_;
};

template <class Transport>
Task<OpenStream> upgrade(Transport transport, const Address& address) {
    auto stream = std::make_shared<BeastStream<Transport>>(std::move(transport));
    if (const auto upgraded = co_await stream->upgrade(address); !upgraded) co_return fail(upgraded.error());
    co_return stream;
}

// Takes its own copy of the address, since it may still be running after the caller has given up
// and dropped its own.
Task<> look_up(Address address, Sender<Endpoints> answer) {
    asio::ip::tcp::resolver resolver{co_await this_strand};
    const auto [error, entries] = co_await resolver.async_resolve(address.host, address.port, no_throw);
    if (error)
        answer.try_send(fail(error.message()));
    else
        answer.try_send(std::vector<host::Endpoint>(entries.begin(), entries.end()));
}

Task<Result<host::TcpSocket>> connect_tcp(const Address& address) {
    // A name lookup cannot be cancelled, so it runs apart and is left behind when time is up.
    auto [answer, answered] = make_channel<Endpoints>(1);
    spawn(co_await this_strand, "name lookup", look_up(address, std::move(answer)));
    // Counts on `look_up` to send either a list or an error before it ends.
    const auto endpoints = (co_await answered.next()).value();
    if (!endpoints) co_return fail(endpoints.error());

    // This error survives only if the list is empty. Otherwise the first endpoint that connects
    // wins, and if none does, the last one's error is returned.
    Result<host::TcpSocket> socket = fail("{} has no address", address.host);
    for (const auto& endpoint : *endpoints) {
        socket = co_await host::connect_to(endpoint);
        if (socket) break;
    }
    co_return socket;
}

Result<ssl::context> make_tls_context() {
    const auto roots = host::public_root_certificates();
    if (!roots) return fail(roots.error());
    // These Asio calls throw when given no error code; the catch turns that into a failed result
    // like the one above.
    try {
        ssl::context context{ssl::context::tls_client};
        SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
        context.set_verify_mode(ssl::verify_peer);
        context.add_certificate_authority(asio::buffer(*roots));
        return context;
    } catch (const boost::system::system_error& error) {
        return fail("unusable root certificates: {}", error.code().message());
    }
}

/// Makes the handshake fail unless the certificate is the host's.
bool expect_host(SSL* tls, const std::string& host) {
    // Set when the text does not parse as an IP address. An address is matched against the
    // certificate's IP entries and sent without SNI, which carries host names only.
    ErrorCode is_a_name;
    asio::ip::make_address(host, is_a_name);
    if (!is_a_name) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), host.c_str()) == 1;
    return SSL_set1_host(tls, host.c_str()) == 1 && SSL_set_tlsext_host_name(tls, host.c_str()) == 1;
}

Task<OpenStream> open_secure(host::TcpSocket socket, const Address& address) {
    auto context = co_await blocking(make_tls_context);
    if (!context) co_return fail(context.error());

    ssl::stream<host::TcpSocket> tls{std::move(socket), *context};  // holds a reference of its own to the context
    // Must come before the handshake, during which the certificate is checked against this name.
    if (!expect_host(tls.native_handle(), address.host)) co_return fail("invalid host name");

    const auto [error] = co_await tls.async_handshake(ssl::stream_base::client, no_throw);
    co_await cancellation_point();
    // Looked at before `error`, because a refused certificate fails the handshake too and the
    // verdict says why. If the handshake broke for another reason, the verdict stays X509_V_OK and
    // the next line reports it.
    if (const auto verdict = SSL_get_verify_result(tls.native_handle()); verdict != X509_V_OK)
        co_return fail("invalid peer certificate: {}", X509_verify_cert_error_string(verdict));
    if (error) co_return fail(error.message());
    co_return co_await upgrade(std::move(tls), address);
}

Task<OpenStream> open(const Address& address) {
    auto socket = co_await connect_tcp(address);
    if (!socket) co_return fail(socket.error());
    if (address.secure) co_return co_await open_secure(std::move(*socket), address);
    co_return co_await upgrade(std::move(*socket), address);
}

Task<> read_texts(std::shared_ptr<WebSocket::Stream> stream, Sender<std::string> texts) {
    while (auto text = co_await stream->read_text()) co_await texts.send(std::move(*text));
}

}  // namespace

Task<Result<WebSocket>> WebSocket::connect(std::string_view address, Duration limit) {
    const auto parsed = parse_address(address);
    if (!parsed) co_return fail("not a WebSocket address");
    // An empty outer result means that time ran out; the inner one tells whether opening worked.
    const auto stream = (co_await with_timeout(limit, open(*parsed))).value_or(fail("timeout"));
    if (!stream) co_return fail(stream.error());

    auto [sender, receiver] = make_channel<std::string>(unread_texts_limit);
    auto reader = spawn(co_await this_strand, "WebSocket reader", read_texts(*stream, std::move(sender)));
    co_return WebSocket{*stream, std::move(receiver), std::move(reader)};
}

// The text is not copied here, so the caller must keep it alive until the task ends.
Task<Result<>> WebSocket::send_text(std::string_view text) {
    co_return (co_await with_timeout(send_limit, stream_->write_text(text))).value_or(fail("timeout"));
}

Task<> WebSocket::close() { co_await with_timeout(close_limit, stream_->close()); }

}  // namespace mavlix::net
