/*
 * Turns signals into names on a channel: a coroutine on the given strand waits for one signal
 * after another and passes its name on without blocking.
 */
#include "host/stop_signals.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <csignal>

namespace mavlix::host {
namespace {

// Owns the signal set, which therefore lives as long as the loop that waits on it.
Task<> forward(std::unique_ptr<asio::signal_set> signals, Sender<std::string_view> names) {
    for (;;) names.try_send(co_await signals->async_wait(asio::use_awaitable) == SIGINT ? "Ctrl-C" : "Ctrl-Break");
}

}  // namespace

Receiver<std::string_view> subscribe_stop_signals(const Executor& strand) {
    auto [sender, receiver] = make_channel<std::string_view>(1);
    auto signals = std::make_unique<asio::signal_set>(strand, SIGINT, detail::break_signal);
    spawn(strand, "signals", forward(std::move(signals), std::move(sender)));
    return std::move(receiver);
}

}  // namespace mavlix::host
