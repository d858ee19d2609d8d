#pragma once

#include "base/logger.h"
#include "base/task.h"
#include "host/file.h"
#include "host/program.h"

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// None of these waits has a limit of its own: give it one with `with_timeout`.
// A read that is cancelled may have taken bytes, so the connection is of no further use.
namespace mavlix::host {

using TcpSocket = asio::ip::tcp::socket;
using TcpListener = asio::ip::tcp::acceptor;
using Endpoint = asio::ip::tcp::endpoint;

Endpoint loopback(std::uint16_t port);

/// How many connections the system holds for a listener before it has taken them.
inline constexpr int usual_listen_queue = 128;

/// Listens on a port that no other listener can share, and that a restart can take again at once.
IoResult<TcpListener> listen_on(const Executor& executor, const Endpoint& endpoint, int queue = usual_listen_queue);

bool is_address_in_use(std::error_code error);

/// The next connection. A failed accept, as when descriptors run out, is logged under `tag` and tried again.
Task<TcpSocket> accept_next(TcpListener& listener, const Logger& log, std::string_view tag);

Task<Result<TcpSocket>> connect_to(Endpoint endpoint);

/// The number of bytes read; 0 when the peer has closed.
Task<Result<std::size_t>> read_some(TcpSocket& socket, std::span<char> into);

/// Until a read would not wait: bytes have come, the peer has closed, or the connection has broken. Takes no bytes.
Task<Result<>> wait_until_readable(TcpSocket& socket);

/// Fails with "early eof" when the peer closes first. Takes memory as the bytes arrive, not for all of `count` at once.
Task<Result<std::string>> read_exactly(TcpSocket& socket, std::size_t count);

/// As `read_exactly`, keeping none of the bytes.
Task<Result<>> skip_exactly(TcpSocket& socket, std::size_t count);

Task<Result<>> write_all(TcpSocket& socket, std::string_view bytes);

/// Both, in one write where the system allows, without copying either.
Task<Result<>> write_all(TcpSocket& socket, std::string_view first, std::string_view second);

// What is known of the other end of a loopback connection, given by both ends. Each is a blocking call: on Linux one
// question to the kernel, on Windows a walk over the machine's whole table of connections.

/// Whether it belongs to the user this process runs as.
bool peer_is_same_user(const Endpoint& ours, const Endpoint& theirs);

/// Whether that process holds it.
bool peer_is_process(const Endpoint& ours, const Endpoint& theirs, ProcessId process);

/// Both ends of a connection; none once it has broken.
std::optional<std::pair<Endpoint, Endpoint>> ends_of(const TcpSocket& socket);

/// Runs `check` with both ends on the pool for blocking calls, and gives what it says; false when the connection
/// has broken, or when so many checks wait already that a flood must be behind them. Cancelled, it ends at once,
/// and a check that has not begun is dropped.
Task<bool> check_peer(const TcpSocket& socket, std::function<bool(const Endpoint& ours, const Endpoint& theirs)> check);

/// `check_peer` of `peer_is_same_user`.
Task<bool> check_same_user(const TcpSocket& socket);

inline bool peer_is_same_user(const TcpSocket& socket) {
    const auto ends = ends_of(socket);
    return ends && peer_is_same_user(ends->first, ends->second);
}

namespace detail {
using NativeSocket = TcpSocket::native_handle_type;
void keep_from_children(NativeSocket socket);
void claim_port_exclusively(NativeSocket socket);
}  // namespace detail

}  // namespace mavlix::host
