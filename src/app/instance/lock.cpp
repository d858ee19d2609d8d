/*
 * Makes the listening socket on the instance port serve as the lock that lets one service run.
 * acquire_instance_lock tries to listen, and a relaunched copy tries again until its wait limit.
 * When the attempts are over, give_up either reports why the port cannot be used or asks the
 * running copy to show its window. That request can also be sent on its own through
 * send_show_request, which puts a time limit on the whole exchange.
 */
#include "app/instance/lock.h"

#include "app/service/shutdown_steps.h"
#include "host/environment.h"

#include <array>

namespace mavlix::app {
namespace {

constexpr std::uint16_t default_instance_port = 47578;

constexpr auto retry_period = 200ms;
constexpr auto show_request_limit = 2s;

Task<> write_show_request() {
    auto socket = co_await host::connect_to(instance_port());
    if (!socket || !co_await host::write_all(*socket, "show\n")) co_return;
    // The service asks the system who holds this end, so it stays open until the service has closed its own.
    std::array<char, 16> ignored{};
    while ((co_await host::read_some(*socket, ignored)).value_or(0) > 0) continue;
}

Task<LockRefused> give_up(const Logger& log, std::error_code error, bool relaunch, std::chrono::seconds waited) {
    if (!host::is_address_in_use(error)) {
        auto reason = fmt::format("cannot listen on the instance port {}: {}", instance_port().port(), error.message());
        log.error("[Launch] {}", reason);
        co_return LockRefused{1, std::move(reason)};
    }
    // Awaited before returning, so that the request has had its chance before the caller acts on
    // the refusal.
    co_await send_show_request();
    // Either way a copy runs, and it has been asked to show itself: this one's work is done.
    if (relaunch)
        log.error("[Launch] Old copy still running after {} s; exiting", waited.count());
    else
        log.info("[Launch] Already running; asked it to show its window");
    co_return LockRefused{0, "Mav-Lix Ririzid is already running; asked it to show its window."};
}

}  // namespace

host::Endpoint instance_port() { return host::loopback(host::env_port("MAVLIX_INSTANCE_PORT", default_instance_port)); }

Task<std::expected<host::TcpListener, LockRefused>> acquire_instance_lock(Logger log, bool relaunch,
                                                                          std::chrono::seconds wait_limit) {
    if (relaunch) log.info("[Launch] Waiting up to {} s for the old copy to exit", wait_limit.count());
    const auto start = monotonic_now();
    for (;;) {
        auto listener = host::listen_on(co_await this_strand, instance_port());
        if (listener) {
            if (relaunch) log.info("[Launch] Got the lock after {:.1f} s", seconds_since(start));
            co_return std::move(*listener);
        }
        // While a relaunched copy waits, every listen error is retried, not just a port in use.
        // The limit is checked before the sleep, so with a limit of 10 s a failure at 9.9 s still
        // leads to one more try at about 10.1 s.
        if (!relaunch || monotonic_now() - start >= wait_limit)
            co_return std::unexpected{co_await give_up(log, listener.error(), relaunch, wait_limit)};
        co_await sleep_for(retry_period);
    }
}

Task<> send_show_request() { co_await with_timeout(show_request_limit, write_show_request()); }

}  // namespace mavlix::app
