/*
 * Takes the running service down step by step, each under a time limit, and then gives the exit
 * code. Broadcasts are ended while the runtime still runs, and the wait for clips to be queued
 * comes after the runtime's end. The steps use members that start_up makes, so shut_down needs a
 * finished start_up.
 */
#include "app/service/relaunch.h"
#include "app/service/service.h"
#include "app/service/shutdown_steps.h"

namespace mavlix::app {

Task<int> Service::shut_down(Stop stop) {
    log_.info("Shutting down ({}): stopping streams", stop.cause);
    const auto& limits = shutdown_limits;
    co_await run_shutdown_steps({
        {"end broadcasts", limits.broadcasts, [this] { return end_broadcasts(); },
         [this] {
             // One duration divided by another is a plain count: 5 s / 1 s logs 5.
             log_.warn("[Stop] {} live broadcast(s) still running after {} s", live_.len(),
                       shutdown_limits.broadcasts / 1s);
         }},
        {"stop runtime", limits.runtime, [this] { return stop_runtime(); },
         [this] { log_.warn("[Stop] Streams still running after {} s", shutdown_limits.runtime / 1s); }},
        // A locked jobs.db takes seconds for each clip. A clip's ticket is written before its job, so the new copy
        // still finds what this one could not queue.
        {"finish queueing", limits.queueing, [this] { return uploads_->wait_until_stored(); },
         [this] { log_.warn("[Stop] Clips still being queued after {} s", shutdown_limits.queueing / 1s); }},
        {"save telemetry", limits.telemetry, [this] { return blocking([this] { telemetry_.save(); }); },
         [this] { log_.warn("[Stop] Telemetry still being saved after {} s", shutdown_limits.telemetry / 1s); }},
        {"stop agent", limits.agent, [this] { return notifier_.stop_agent(); }},
    });
    // Steps that overran do not hold this back: the five limits add up to 5 + 10 + 10 + 2 + 2 = 29
    // s.
    co_return finish(std::move(stop.restart));
}

int Service::finish(std::optional<core::RestartReason> restart) {
    // This process still holds the instance lock here, so the new copy waits while run removes the
    // tray and the window.
    if (restart) return relaunch(log_, launch_.command_line, *restart);
    log_.info("Stopped");
    return 0;
}

Task<> Service::end_broadcasts() {
    if (live_.len() == 0) co_return;
    log_.info("[Stop] Ending {} live broadcast(s)", live_.len());
    const auto asked = monotonic_now();
    // This only asks. The loop below has no limit of its own and relies on that of the step to
    // break it off.
    live_.broadcast(core::LiveStopReason::AppClosing);
    while (live_.len() > 0) co_await sleep_for(100ms);
    log_.info("[Stop] Live broadcasts ended ({:.1f} s)", seconds_since(asked));
}

Task<> Service::stop_runtime() {
    co_await runtime_->handle().send(runtime::Shutdown{});
    // Taken after the send, so the logged time leaves out any wait to queue the message.
    const auto asked = monotonic_now();
    if (const auto ended = co_await supervisor_.join(); !ended)
        log_.error("[Stop] Streams task failed: {}", ended.error());
    else
        log_.info("[Stop] Streams stopped ({:.1f} s)", seconds_since(asked));
}

}  // namespace mavlix::app
