#include "app/maintenance/wake_watch.h"

#include "core/durations.h"
#include "core/maintenance/sleep_detector.h"

namespace mavlix::app {
namespace {

constexpr Duration recovery_grace = 120s;

}  // namespace

Task<> wake_watch_task(Logger log, const Clock& clock, Guarded<core::HeartbeatState>& heartbeat,
                       runtime::RuntimeHandle runtime, link::UiState& ui) {
    core::SleepDetector detector{clock.now(), clock.wall()};
    for (;;) {
        co_await sleep_for(core::SleepDetector::check_period);
        const auto [slept, wall_step] = detector.on_check(clock.now(), clock.wall());
        if (wall_step && !slept) {
            // The heartbeat window is kept in wall-clock times; the streams measure on the monotonic clock.
            log.warn("Wall clock set by {}s. Resetting heartbeat window.",
                     std::chrono::round<std::chrono::seconds>(*wall_step).count());
            heartbeat.replace(core::HeartbeatState{clock.wall()});
        }
        if (!slept) continue;

        log.warn(
            "Heartbeat monitor handling system wake (resume) after {}s. Resetting heartbeat window and applying the "
            "normal 10 minute grace.",
            core::nearest_seconds(*slept));
        heartbeat.replace(core::HeartbeatState{clock.wall()});
        log.info("Heartbeat monitor window reset (power-resume)");

        co_await runtime.send(runtime::Wake{.via = "resume", .suspend = *slept, .grace = recovery_grace});
        ui.push_toast("System wake detected. Stabilizing streams and heartbeat checks.", link::ToastKind::Info,
                      clock.wall(), recovery_grace);
    }
}

}  // namespace mavlix::app
