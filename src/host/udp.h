#pragma once

#include "base/task.h"

#include <boost/asio/ip/udp.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::host {

using UdpSocket = asio::ip::udp::socket;
using UdpEndpoint = asio::ip::udp::endpoint;
using Ipv4Address = asio::ip::address_v4;

struct Datagram {
    UdpEndpoint sender;
    std::string bytes;
};

/// A socket on every IPv4 address of this machine, at a port of the system's choice.
Result<UdpSocket> open_udp(const Executor& executor);

Result<> allow_broadcast(UdpSocket& socket);

/// From now on, multicasts leave through the interface that has this address.
Result<> multicast_through(UdpSocket& socket, Ipv4Address local_address);

Task<Result<>> send_to(UdpSocket& socket, UdpEndpoint target, std::string_view bytes);

/// Has no limit of its own: give it one with `with_timeout`.
Task<Result<Datagram>> receive_from(UdpSocket& socket);

/// The address that this machine would use to reach `target`; none without a route. Nothing is sent.
std::optional<Ipv4Address> local_address_towards(const Executor& executor, const UdpEndpoint& target);

/// The IPv4 addresses of all interfaces that are up, loopback included.
Result<std::vector<Ipv4Address>> interface_addresses();

}  // namespace mavlix::host
