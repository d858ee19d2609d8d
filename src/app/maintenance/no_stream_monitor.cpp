#include "app/maintenance/no_stream_monitor.h"

#include "core/maintenance/no_stream_watch.h"

namespace mavlix::app {
namespace {

Task<> carry_out(const RestartContext& context, std::vector<core::NoStreamAction> actions) {
    for (const auto& action : actions) {
        if (const auto* line = std::get_if<LogLine>(&action)) {
            context.log.write(*line);
        } else if (const auto* alert = std::get_if<core::AlertPayload>(&action)) {
            if (co_await context.notifier.send_alert(*alert))
                context.log.info("No-stream alert email sent successfully");
        } else {
            co_await context.request(std::get<core::restart::NoStreams>(action));
        }
    }
}

}  // namespace

Task<> no_stream_monitor_task(const RestartContext& context, std::size_t mapped_cameras,
                              const std::atomic<bool>& stream_started) {
    // The flag is read and never cleared: a camera that connects while an alert is being sent would otherwise be
    // forgotten, and a station that records restarted.
    core::NoStreamWatch watch{mapped_cameras};
    co_await carry_out(context, watch.start(monotonic_now()));
    while (const auto window_end = watch.window_end()) {
        co_await sleep_until(*window_end);
        co_await carry_out(context, watch.on_tick(monotonic_now(), stream_started));
        if (const auto opened = watch.next_window(monotonic_now())) context.log.write(*opened);
    }
}

}  // namespace mavlix::app
