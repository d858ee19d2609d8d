/*
 * Wraps Asio's TCP sockets in coroutines that report errors as values. `listen_on` makes the
 * listener from which `accept_next` takes connections, and `connect_to` makes outgoing ones;
 * sockets of both kinds are kept from child processes. `read_exactly` and `skip_exactly` loop over
 * `read_some`, which reports a closed peer as 0 bytes. After a wait on a socket, each coroutine
 * passes a cancellation point before it looks at the error.
 */
#include "host/tcp.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <array>

namespace mavlix::host {
namespace {

// The error arrives as the first element of a tuple instead of being thrown, so each caller has to
// test it.
constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);
constexpr auto accept_retry_pause = 500ms;
// What a read takes at a time; a length that the peer announces reserves no more than this ahead of its bytes.
constexpr std::size_t read_piece = 64 << 10;

}  // namespace

Endpoint loopback(std::uint16_t port) { return {asio::ip::address_v4::loopback(), port}; }

IoResult<TcpListener> listen_on(const Executor& executor, const Endpoint& endpoint, int queue) {
    try {
        TcpListener listener{executor, endpoint.protocol()};
        detail::keep_from_children(listener.native_handle());
        // Has to come before bind, which is where the system decides whether the port may be
        // shared.
        detail::claim_port_exclusively(listener.native_handle());
        listener.bind(endpoint);
        listener.listen(queue);
        return listener;
    } catch (const boost::system::system_error& error) {
        return std::unexpected<std::error_code>{error.code()};
    }
}

bool is_address_in_use(std::error_code error) { return error.value() == asio::error::address_in_use; }

Task<TcpSocket> accept_next(TcpListener& listener, const Logger& log, std::string_view tag) {
    // `reported` turns true after the first failure, so one call logs at most one warning however
    // long it keeps trying.
    for (bool reported = false;; reported = true) {
        auto [error, socket] = co_await listener.async_accept(no_throw);
        // Stands before the error test because a cancelled accept also comes back as an error,
        // which the loop would otherwise log and retry.
        co_await cancellation_point();
        if (!error) {
            detail::keep_from_children(socket.native_handle());
            co_return std::move(socket);
        }
        if (!reported) log.warn("{} Cannot accept a connection, trying again: {}", tag, error.message());
        co_await sleep_for(accept_retry_pause);
    }
}

Task<Result<TcpSocket>> connect_to(Endpoint endpoint) {
    // Tied to the strand of the calling coroutine, where its later completions run too.
    TcpSocket socket{co_await this_strand};
    const auto [error] = co_await socket.async_connect(endpoint, no_throw);
    co_await cancellation_point();
    if (error) co_return fail(error.message());
    detail::keep_from_children(socket.native_handle());
    co_return std::move(socket);
}

Task<Result<std::size_t>> read_some(TcpSocket& socket, std::span<char> into) {
    const auto [error, count] = co_await socket.async_read_some(asio::buffer(into.data(), into.size()), no_throw);
    co_await cancellation_point();
    // End of file is no failure here: the count is then 0. An empty `into` gives 0 as well, so
    // callers that take 0 for a close must offer room.
    if (error && error != asio::error::eof) co_return fail(error.message());
    co_return count;
}

Task<Result<>> wait_until_readable(TcpSocket& socket) {
    const auto [error] = co_await socket.async_wait(TcpSocket::wait_read, no_throw);
    co_await cancellation_point();
    if (error) co_return fail(error.message());
    co_return Result<>{};
}

Task<Result<std::string>> read_exactly(TcpSocket& socket, std::size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        const auto had = bytes.size();
        // Room grows with what arrives, as it would by itself, but never past the count: a body ends up in as much
        // memory as it has bytes, and what is only announced takes none.
        if (bytes.capacity() < had + read_piece) bytes.reserve(std::min(count, std::max(2 * had, had + read_piece)));
        // Opens at most one piece for the read to fill. A read may bring less, and the resize
        // after it cuts the unfilled rest off again.
        bytes.resize(had + std::min(read_piece, count - had));
        const auto read = co_await read_some(socket, std::span{bytes}.subspan(had));
        if (!read) co_return fail(read.error());
        if (*read == 0) co_return fail("early eof");
        bytes.resize(had + *read);
    }
    co_return bytes;
}

Task<Result<>> skip_exactly(TcpSocket& socket, std::size_t count) {
    // Used across a wait, so it is part of the coroutine's frame and not of the thread's stack.
    std::array<char, read_piece> discarded;
    while (count > 0) {
        const auto read = co_await read_some(socket, std::span{discarded}.first(std::min(count, discarded.size())));
        if (!read) co_return fail(read.error());
        // Without this test a closed peer would keep the loop running for ever, as `count` would
        // no longer shrink.
        if (*read == 0) co_return fail("early eof");
        count -= *read;
    }
    co_return Result<>{};
}

// Not a coroutine itself: it hands on the task of the other overload, where the empty second part
// adds no bytes.
Task<Result<>> write_all(TcpSocket& socket, std::string_view bytes) { return write_all(socket, bytes, {}); }

Task<Result<>> write_all(TcpSocket& socket, std::string_view first, std::string_view second) {
    // These are views, so the caller keeps both texts alive and unchanged until the task has
    // ended.
    const std::array buffers{asio::buffer(first), asio::buffer(second)};
    const auto [error, count] = co_await asio::async_write(socket, buffers, no_throw);
    co_await cancellation_point();
    if (error) co_return fail(error.message());
    co_return Result<>{};
}

}  // namespace mavlix::host
