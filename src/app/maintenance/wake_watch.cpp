#include "app/maintenance/wake_watch.h"

#include "core/durations.h"
#include "core/maintenance/sleep_detector.h"

namespace mavlix::app {
namespace {

constexpr Duration recovery_grace = 120s;

}  // namespace

Task<> wake_watch_task(Logger log, Guarded<core::HeartbeatState>& heartbeat, runtime::RuntimeHandle runtime,
                       link::UiState& ui) {
    core::SleepDetector detector{monotonic_now(), wall_now()};
    for (;;) {
        co_await sleep_for(core::SleepDetector::check_period);
        const auto [slept, wall_step] = detector.on_check(monotonic_now(), wall_now());
        // Every limit counts on the monotonic clock, and footage is placed by when it came on that clock too, so a step
        // of the wall clock needs no remedy. The line tells why shown times jumped.
        if (wall_step && !slept)
            log.warn("Wall clock set by {}s.", std::chrono::round<std::chrono::seconds>(*wall_step).count());
        if (!slept) continue;

        log.warn(
            "Heartbeat monitor handling system wake (resume) after {}s. Resetting heartbeat window and applying the "
            "normal 10 minute grace.",
            core::nearest_seconds(*slept));
        heartbeat.replace(core::HeartbeatState{moment_now()});
        log.info("Heartbeat monitor window reset (power-resume)");

        co_await runtime.send(runtime::Wake{.via = "resume", .suspend = *slept, .grace = recovery_grace});
        ui.push_toast("System wake detected. Stabilizing streams and heartbeat checks.", link::ToastKind::Info,
                      monotonic_now(), recovery_grace);
    }
}

}  // namespace mavlix::app
