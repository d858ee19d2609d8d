#include "app/service/relaunch.h"
#include "app/service/service.h"

namespace mavlix::app {

Task<int> Service::shut_down(Stop stop) {
    log_.info("Shutting down ({}): stopping streams", stop.cause);

    co_await stop_runtime();
    co_await uploads_->wait_until_stored();
    telemetry_.save();
    co_return co_await leave(std::move(stop.restart));
}

Task<int> Service::leave(std::optional<core::RestartReason> restart) {
    co_await notifier_.stop_agent();
    if (restart) co_return relaunch(log_, launch_.command_line, *restart);
    log_.info("Stopped");
    co_return 0;
}

Task<> Service::stop_runtime() {
    constexpr auto limit = 10s;
    co_await runtime_->handle().send(runtime::Shutdown{});
    const auto asked = monotonic_now();
    const auto ended = co_await with_timeout(limit, supervisor_.join());
    if (!ended)
        log_.warn("[Stop] Streams still running after {} s", limit.count());
    else if (!*ended)
        log_.error("[Stop] Streams task failed: {}", ended->error());
    else
        log_.info("[Stop] Streams stopped ({:.1f} s)", seconds_since(asked));
}

}  // namespace mavlix::app
