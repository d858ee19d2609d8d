/*
 * Waits for the next restart time by the wall clock, announces the restart and sends its reason to
 * the event loop through the context. Each call of schedule starts a task that makes one request
 * and ends, so a further restart needs a further call. execute does the restart itself: it starts
 * the new copy and saves the time, or reports the failure and schedules again.
 */
#include "app/maintenance/scheduled_restart.h"

#include "app/service/relaunch.h"
#include "core/maintenance/restart_time.h"

namespace mavlix::app::scheduled_restart {
namespace {

// A wall clock that is set during the wait is noticed after one such step at the latest. With 12 s
// to go and a steady clock, the sleeps are 5 s, 5 s and 2 s.
constexpr Duration clock_check_period = 5s;
constexpr auto tolerated_lateness = 60s;
constexpr auto time_for_the_event = 10s;

/// Timers follow the monotonic clock, and the wall clock may be set meanwhile, so this waits in short steps.
Task<> wait_for_wall_clock(WallTime target) {
    for (auto now = wall_now(); now < target; now = wall_now())
        co_await sleep_for(std::min(target - now, clock_check_period));
}

// The context is held by reference across all the waits, so the caller's object has to outlive
// this task. The wait is the one worked out by schedule, and serves only for the report.
Task<> midnight_restart_task(const RestartContext& context, WallTime target, Duration wait) {
    co_await wait_for_wall_clock(target);

    // Read once, so that the lateness, the log and the reported time agree.
    const auto now = wall_now();
    // Lateness changes the log only: at 61 s the warning is written and the restart still goes
    // ahead.
    if (now - target > tolerated_lateness)
        context.log.warn("Scheduled restart timer fired {}s late; treating this as a resume/late-timer recovery window",
                         (now - target) / 1s);
    context.log.info("Performing scheduled midnight restart...");

    const core::restart::Scheduled restart{.at_iso = iso_timestamp(now), .scheduled_iso = iso_timestamp(target)};
    context.notifier.report_event(core::alert_payload({{"type", "scheduled_restart"},
                                                       {"scheduledTime", restart.scheduled_iso},
                                                       {"actualTime", restart.at_iso},
                                                       {"timeUntilMidnight", fmt::format("{} minutes", wait / 1min)}},
                                                      "Scheduled midnight maintenance restart initiated"));
    // The report is sent before this pause and the request after it, so that the event can leave
    // before the restart begins.
    co_await sleep_for(time_for_the_event);
    co_await context.request(restart);
}

}  // namespace

void schedule(const Executor& strand, const RestartContext& context) {
    const auto now = wall_now();
    const auto target = core::next_restart_time(now, utc_offset);
    context.log.info("Scheduled restart at midnight ({})", format_time(to_local(target), "%d/%m/%Y, %H:%M:%S"));
    context.log.info("Time until restart: {} minutes", (target - now) / 1min);
    spawn(strand, "scheduled restart", midnight_restart_task(context, target, target - now));
}

bool execute(const Executor& strand, const RestartContext& context, store::SettingsStore& settings,
             const core::restart::Scheduled& restart) {
    if (const auto started = start_new_copy(context.log, context.command_line); !started) {
        context.log.error("Error during scheduled restart: {}", started.error());
        context.notifier.report_event(core::alert_payload({{"type", "scheduled_restart_failure"},
                                                           {"originalScheduledTime", restart.scheduled_iso},
                                                           {"failureTime", iso_timestamp(wall_now())}},
                                                          started.error()));
        // The task that asked for this restart makes no second request, so without a new one this
        // process would have no restart ahead.
        schedule(strand, context);
        return false;
    }
    // Saved only once the new copy has started. A failure here is just a warning, since returning
    // false would say that no copy was started.
    if (const auto saved = settings.set(store::keys::last_midnight_restart_at, restart.at_iso); !saved)
        context.log.warn("Couldn't save the restart time: {}", saved.error());
    return true;
}

}  // namespace mavlix::app::scheduled_restart
