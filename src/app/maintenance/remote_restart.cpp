/*
 * Takes a dashboard's restart request from decision to relaunch. `decide` judges it and queues
 * `Remote`, `finish_clips` waits for clips and queues `RemoteReady`, and `execute` starts the new
 * copy. They are tied together by `notifier.remote_restart`, whose lock guards the last accepted
 * time, the one before it and the way into the restart queue. `accept_requests` has to fill that
 * state before a request can be accepted.
 */
#include "app/maintenance/remote_restart.h"

#include "app/service/relaunch.h"
#include "base/text.h"

namespace mavlix::app::remote_restart {
namespace {

using core::RestartDecision;

constexpr auto clip_wait_limit = 120s;
constexpr auto clip_poll_period = 1s;

// Requests are logged even when refused, and a log goes to the backend: each field is cut to this.
constexpr std::size_t logged_field = 200;

core::AlertPayload accepted_event(const core::RestartRequest& request) {
    return core::alert_payload(
        {{"type", "remote_restart"}, {"requestId", request.request_id}, {"by", request.by}, {"force", request.force}},
        fmt::format("Restart requested from the dashboard by {}", request.by));
}

// Carries "requestId" as the accepted event does, so the two can be matched.
core::AlertPayload failed_event(std::string_view request_id, std::string_view error) {
    return core::alert_payload({{"type", "remote_restart_failed"}, {"requestId", request_id}, {"error", error}},
                               fmt::format("Remote restart failed: {}", error));
}

Task<> wait_for_clips(const Logger& log, const runtime::RuntimeHandle& runtime) {
    // No answer from the runtime counts as no clips, so it cannot hold up the restart.
    auto clips = (co_await runtime.clip_jobs_running()).value_or(0);
    if (clips == 0) co_return;
    log.info("Remote restart: waiting for {} clip{} being saved", clips, clips == 1 ? "" : "s");

    const auto start = monotonic_now();
    // The limit is checked between polls, so the wait can run over it by about one period and the
    // time of a query.
    while (clips > 0 && monotonic_now() - start < clip_wait_limit) {
        co_await sleep_for(clip_poll_period);
        clips = (co_await runtime.clip_jobs_running()).value_or(0);
    }
    if (clips > 0)
        log.warn("Remote restart: still saving {} clip(s) after {}s; restarting anyway", clips,
                 clip_wait_limit.count());
    else
        log.info("Remote restart: clips saved after {}s", (monotonic_now() - start) / 1s);
}

}  // namespace

void accept_requests(const RestartContext& context, const store::SettingsStore& settings) {
    const auto last = json_unsigned(settings.get(store::keys::last_remote_restart_ms)).transform(from_unix_ms);
    // Both times start from the saved one, so there is something to go back to if the first
    // restart fails.
    context.notifier.remote_restart.replace({.last = last, .previous = last, .restarts = context.restarts});
}

RestartDecision decide(Notifier& notifier, const Logger& log, const core::RestartRequest& request, WallTime now) {
    const auto live_sessions = notifier.live_sessions().size();
    // Held to the end, so judging against `last` and updating it are one step: of two simultaneous
    // requests, the second is judged against the time of the first.
    const auto state = notifier.remote_restart.lock();

    auto decision = core::judge_restart_request(request, state->last, live_sessions, now);
    // The place is reserved before the answer is settled, so an accepted request is sure of its
    // room in the queue. If there is none, the answer becomes a refusal and `last` stays as it
    // was.
    auto place = decision == RestartDecision::Accepted ? state->restarts.try_reserve() : std::nullopt;
    if (decision == RestartDecision::Accepted && !place) decision = RestartDecision::RefusedNotReady;

    // Logged before the restart is queued: what the loop does with it is logged after.
    log.info("[Remote restart] {} asked ({}, force {}): {}", peer_text(request.by, logged_field),
             peer_text(request.request_id, logged_field), request.force, core::answer_text(decision));
    if (place) {
        std::move(*place).send(core::restart::Remote{request.request_id, request.by});
        // With `last` at 10:00 and a request accepted at 12:00, `previous` becomes 10:00 and
        // `last` 12:00. If the relaunch fails, `execute` puts 10:00 back.
        state->previous = std::exchange(state->last, now);
        notifier.report_event(accepted_event(request));
    }
    return decision;
}

Task<> finish_clips(const RestartContext& context, runtime::RuntimeHandle runtime, core::restart::Remote request) {
    co_await wait_for_clips(context.log, runtime);
    // Sent even when the wait ran into its limit, so clips still being saved delay the restart but
    // do not prevent it.
    co_await context.request(core::restart::RemoteReady{std::move(request.request_id), std::move(request.by)});
}

bool execute(const RestartContext& context, store::SettingsStore& settings, std::string_view request_id) {
    // Taken first, so that the acceptance is logged and reported before the shutdown can begin.
    const auto state = context.notifier.remote_restart.lock();

    if (const auto started = start_new_copy(context.log, context.command_line); !started) {
        context.log.error("Error during remote restart: {}", started.error());
        // The failed restart no longer counts, and the next request is judged against the earlier
        // time.
        state->last = state->previous;
        context.notifier.report_event(failed_event(request_id, started.error()));
        return false;
    }
    // `accept_requests` reads this in a later run. The new copy is already started by now, so a
    // failure to save is a warning and the result stays true.
    if (const auto saved = settings.set(store::keys::last_remote_restart_ms, unix_ms(wall_now())); !saved)
        context.log.warn("[Remote restart] Couldn't save its time: {}", saved.error());
    return true;
}

}  // namespace mavlix::app::remote_restart
