#include "base/wakeup.h"

#include "base/timer.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mavlix {

/// A task sleeps on its timer; to wake it is to cancel that timer, on the task's strand.
struct Wakeup::Waiter {
    Waiter(const Executor& on, Instant deadline) : strand{on}, timer{on, deadline} {}

    const Executor strand;
    Timer timer;
};

void Wakeup::notify() {
    for (const auto& enlisted : waiters_.take())
        if (const auto waiter = enlisted.lock()) asio::post(waiter->strand, [waiter] { waiter->timer.cancel(); });
}

Task<bool> Wakeup::wait_until(std::move_only_function<bool()> ready, Instant deadline) {
    while (!ready()) {
        if (monotonic_now() >= deadline) co_return false;

        const auto waiter = std::make_shared<Waiter>(co_await this_strand, deadline);
        {
            const auto waiters = waiters_.lock();
            std::erase_if(*waiters, [](const auto& enlisted) { return enlisted.expired(); });
            waiters->push_back(waiter);
        }
        if (ready()) break;  // it changed before we were on the list

        co_await waiter->timer.async_wait(asio::as_tuple(asio::use_awaitable));
        co_await cancellation_point();
    }
    co_return true;
}

}  // namespace mavlix
