#include "app/service/relaunch.h"
#include "app/service/service.h"

namespace mavlix::app {

Task<int> Service::shut_down(Stop stop) {
    log_.info("Shutting down ({}): stopping streams", stop.cause);

    co_await end_broadcasts();
    co_await stop_runtime();
    co_await finish_queueing();
    telemetry_.save();
    co_return co_await leave(std::move(stop.restart));
}

Task<int> Service::leave(std::optional<core::RestartReason> restart) {
    co_await notifier_.stop_agent();
    if (restart) co_return relaunch(log_, launch_.command_line, *restart);
    log_.info("Stopped");
    co_return 0;
}

Task<> Service::end_broadcasts() {
    constexpr auto limit = 5s;
    if (live_.len() == 0) co_return;
    log_.info("[Stop] Ending {} live broadcast(s)", live_.len());
    const auto asked = monotonic_now();
    live_.broadcast(core::LiveStopReason::AppClosing);
    while (live_.len() > 0 && monotonic_now() - asked < limit) co_await sleep_for(100ms);

    if (const auto left = live_.len(); left > 0)
        log_.warn("[Stop] {} live broadcast(s) still running after {} s", left, limit.count());
    else
        log_.info("[Stop] Live broadcasts ended ({:.1f} s)", seconds_since(asked));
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

// A locked jobs.db takes seconds for each clip, and a new copy that is waiting gives up after 30. A clip's ticket is
// written before its job, so that copy still finds it.
Task<> Service::finish_queueing() {
    constexpr auto limit = 10s;
    if (!co_await with_timeout(limit, uploads_->wait_until_stored()))
        log_.warn("[Stop] Clips still being queued after {} s", limit.count());
}

}  // namespace mavlix::app
