#include "host/pipe.h"

#include "host/posix/descriptor.h"

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cerrno>

namespace mavlix::host {
namespace {

/// A child that never lets its pipe run dry must not keep the strand to its reader.
Task<> let_others_run() {
    co_await asio::post(co_await this_strand, asio::use_awaitable);
    co_await cancellation_point();
}

// Not in the coroutines themselves: the address of `errno` may be kept across a wait, and the thread may change.
[[gnu::noinline]] bool would_block() { return errno == EAGAIN; }

}  // namespace

struct Pipe::Native {
    Descriptor descriptor;
};

Pipe::Pipe(const Executor& /*executor*/, std::intptr_t native)
    : native_{std::make_unique<Native>(Descriptor{static_cast<int>(native)})} {}

Pipe::Pipe(Pipe&&) noexcept = default;
Pipe& Pipe::operator=(Pipe&&) noexcept = default;
Pipe::~Pipe() = default;

Task<std::size_t> Pipe::read_some(std::span<char> into) {
    for (;;) {
        const auto count = ::read(native_->descriptor.number(), into.data(), into.size());
        if (count == std::ssize(into)) co_await let_others_run();
        if (count >= 0) co_return static_cast<std::size_t>(count);
        if (!would_block()) co_return 0;
        co_await wait_until_ready(native_->descriptor, Readiness::Readable);
    }
}

Task<bool> Pipe::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        if (const auto count = ::write(native_->descriptor.number(), bytes.data(), bytes.size()); count > 0)
            bytes.remove_prefix(static_cast<std::size_t>(count));
        else if (would_block())
            co_await wait_until_ready(native_->descriptor, Readiness::Writable);
        else
            co_return false;
    }
    co_return true;
}

}  // namespace mavlix::host
