/*
 * Opens IPv4 datagram sockets and sends and receives on them, with errors returned as values. Each
 * socket is bound as it is made, so it can receive before it has sent anything.
 * `local_address_towards` borrows such a socket for a question to the routing table and closes it
 * on return.
 */
#include "host/udp.h"

#include "host/tcp.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/multicast.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mavlix::host {
namespace {

constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);
// A datagram's length field has 16 bits, so none is larger than this and a receive cuts nothing
// off.
constexpr std::size_t largest_datagram = 65'535;

template <class Option>
Result<> set_option(UdpSocket& socket, const Option& option) {
    boost::system::error_code error;
    if (socket.set_option(option, error); error) return fail(error.message());
    return {};
}

}  // namespace

Result<UdpSocket> open_udp(const Executor& executor) {
    try {
        UdpSocket socket{executor, UdpEndpoint{Ipv4Address::any(), 0}};
        detail::keep_from_children(static_cast<detail::NativeSocket>(socket.native_handle()));
        return socket;
    } catch (const boost::system::system_error& error) {
        return fail(error.code().message());
    }
}

Result<> allow_broadcast(UdpSocket& socket) { return set_option(socket, UdpSocket::broadcast{true}); }

Result<> multicast_through(UdpSocket& socket, Ipv4Address local_address) {
    return set_option(socket, asio::ip::multicast::outbound_interface{local_address});
}

// The target is copied into the task but the bytes are only viewed, so the caller keeps them alive
// until it ends.
Task<Result<>> send_to(UdpSocket& socket, UdpEndpoint target, std::string_view bytes) {
    const auto [error, count] = co_await socket.async_send_to(asio::buffer(bytes), target, no_throw);
    co_await cancellation_point();
    if (error) co_return fail(error.message());
    co_return Result<>{};
}

Task<Result<Datagram>> receive_from(UdpSocket& socket) {
    Datagram datagram{.bytes = std::string(largest_datagram, '\0')};
    const auto [error, count] =
        co_await socket.async_receive_from(asio::buffer(datagram.bytes), datagram.sender, no_throw);
    co_await cancellation_point();
    if (error) co_return fail(error.message());
    // Only the size shrinks. The string keeps its room for 65535 bytes, which counts for a caller
    // that stores many datagrams.
    datagram.bytes.resize(count);
    co_return datagram;
}

std::optional<Ipv4Address> local_address_towards(const Executor& executor, const UdpEndpoint& target) {
    auto socket = open_udp(executor);
    if (!socket) return std::nullopt;
    try {
        // Connecting a datagram socket makes the system choose a route, and replaces the wildcard
        // local address with the one it would send from. Without a route it throws.
        socket->connect(target);
        return socket->local_endpoint().address().to_v4();
    } catch (const boost::system::system_error&) {
        return std::nullopt;
    }
}

}  // namespace mavlix::host
