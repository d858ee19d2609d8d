#include "host/pipe.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/windows/stream_handle.hpp>
#include <boost/asio/write.hpp>

namespace mavlix::host {
namespace {

constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);

}  // namespace

struct Pipe::Native {
    asio::windows::stream_handle stream;
};

Pipe::Pipe(const Executor& executor, std::intptr_t native)
    : native_{std::make_unique<Native>(asio::windows::stream_handle{executor, reinterpret_cast<HANDLE>(native)})} {}

Pipe::Pipe(Pipe&&) noexcept = default;
Pipe& Pipe::operator=(Pipe&&) noexcept = default;
Pipe::~Pipe() = default;

Task<std::size_t> Pipe::read_some(std::span<char> into) {
    for (;;) {
        const auto [error, count] =
            co_await native_->stream.async_read_some(asio::buffer(into.data(), into.size()), no_throw);
        co_await cancellation_point();
        if (error || count > 0) co_return count;  // an empty write arrives as an empty read, and is not the end
    }
}

Task<bool> Pipe::write_all(std::string_view bytes) {
    const auto [error, count] = co_await asio::async_write(native_->stream, asio::buffer(bytes), no_throw);
    co_await cancellation_point();
    co_return !error;
}

}  // namespace mavlix::host
