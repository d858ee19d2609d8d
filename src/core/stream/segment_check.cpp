/*
 * Turns what a scan of the segment folder found into at most one restart demand. Every scan first
 * goes through note_scan, which updates the shared arrivals; check_segments then picks one of
 * three judgements: no files, no readable write time, or the age of the newest arrival. A fault
 * they name must still pass the duplicate guard and the cooldown before it becomes an HlsRestart.
 * check_failsafe stands apart and looks only at the time since last_new_segment_at_, which forgive
 * moves forward.
 */
#include "core/stream/segment_check.h"

#include "core/durations.h"

#include <algorithm>

namespace mavlix::core {
namespace {

constexpr Duration failsafe_silence = 10min;
constexpr Duration failsafe_repeat = 2min;

struct Limits {
    Duration stale;
    Duration no_segments;
    Duration restart_cooldown;
};

/// A live encoder slows the machine down, and a restart would cut its broadcast: both call for patience.
Limits limits_for(const SupervisorContext& context) {
    // The scoreboard alone lengthens only this limit; the stale limit and the cooldown change only
    // with live streaming. A segment 20s old is thus stale at 15s when idle, but healthy at 30s
    // while live.
    const Duration no_segments = context.live_scoreboard ? 180s : 120s;
    if (!context.live_streaming) return {15s, no_segments, 30s};
    return context.live_scoreboard ? Limits{45s, no_segments, 120s} : Limits{30s, no_segments, 60s};
}

}  // namespace

void SegmentCheck::forgive(Instant now) {
    last_new_segment_at_ = now;
    // With the silence broken, the next one may trip the failsafe without waiting out the repeat
    // interval of the last.
    failsafe_at_.reset();
}

void SegmentCheck::note_scan(const HlsScan& scan, WallTime taken_at, Instant now) {
    // A scan without a listing leaves the arrivals as they were, while an empty listing is taken
    // in and forgets every file.
    if (scan) arrivals_->lock()->note(*scan, {now, taken_at});
}

std::optional<HlsRestart> SegmentCheck::check_failsafe(Instant now, CommandList& out) {
    const auto silence = elapsed(last_new_segment_at_, now);
    if (silence < failsafe_silence || within(failsafe_repeat, failsafe_at_, now)) return std::nullopt;
    // The forced restart also starts the cooldown of check_segments, so an ordinary fault cannot
    // follow at its heels. While the silence lasts, a failsafe at 600s is held back at 630s and
    // may repeat once its two minutes are over.
    failsafe_at_ = last_restart_at_ = now;
    restart_requested_ = false;
    out.error("HLS FAILSAFE TRIGGERED: no new segment for {}s. Forcing camera restart/reconnect.",
              nearest_seconds(silence));
    return HlsRestart{.reason = "hls-no-segment-10m", .force = true};
}

std::optional<HlsRestart> SegmentCheck::check_segments(std::span<const ScannedSegment> files, Instant now,
                                                       const SupervisorContext& context, HlsFailureTracker& failures,
                                                       CommandList& out) {
    const auto limits = limits_for(context);
    const auto readable =
        std::ranges::any_of(files, [](const auto& file) { return file.written && *file.written != WallTime{}; });
    const auto newest = arrivals_->lock()->newest();

    // Emptiness is tested first, since an empty listing also has no readable file and would pass
    // for a stat failure. Without a known arrival the newest counts as of now, with age zero, and
    // is judged healthy.
    const Fault fault = files.empty() ? judge_absence(now, limits.no_segments, failures, out)
                        : !readable   ? judge_unreadable(now, limits.no_segments, out)
                                      : judge_newest(newest.value_or(now), now, limits.stale, failures, out);
    if (!fault) return std::nullopt;
    // The flag is raised before the cooldown is looked at, so a suppressed restart must lower it
    // again; otherwise later faults would be skipped as duplicates of a restart that did not go
    // out.
    if (std::exchange(restart_requested_, true)) {
        out.warn("HLS restart already in progress, skipping duplicate restart");
        return std::nullopt;
    }
    if (within(limits.restart_cooldown, last_restart_at_, now)) {
        out.warn("Suppressing HLS restart ({}): cooldown active", *fault);
        restart_requested_ = false;
        return std::nullopt;
    }
    last_restart_at_ = now;
    return HlsRestart{std::string{*fault}};
}

SegmentCheck::Fault SegmentCheck::judge_newest(Instant newest, Instant now, Duration limit, HlsFailureTracker& failures,
                                               CommandList& out) {
    const auto age = elapsed(newest, now);
    const auto age_seconds = nearest_seconds(age);
    if (age <= limit) {
        // The silence counts from the arrival, not from this check. An arrival older than a moment
        // already forgiven must not move the clock back.
        if (newest > last_new_segment_at_) forgive(newest);
        failures.on_healthy(out);
        if (std::exchange(restart_requested_, false)) out.info("HLS health restored");
        out.info("HLS segments healthy ({}s since last update)", age_seconds);
        return std::nullopt;
    }
    const auto finding = fmt::format("Newest segment is {}s old (threshold: {}s)", age_seconds, limit / 1s);
    out.error("HLS segments are STALE:");
    out.untagged(LogLevel::Error, "  - {}", finding);
    out.untagged(LogLevel::Error, "  - Last segment update was {}s ago",
                 nearest_seconds(elapsed(last_new_segment_at_, now)));
    // This failure is not yet recorded when the text is built, hence the one added. It counts even
    // if the cooldown then suppresses the restart.
    failures.record_failure(
        now, fmt::format("HLS buffer has failed {} consecutive times. {}.", failures.consecutive() + 1, finding), out);
    out.warn("No new HLS segments for {}s - restarting HLS buffer", age_seconds);
    return "stale-segments";
}

SegmentCheck::Fault SegmentCheck::judge_absence(Instant now, Duration limit, HlsFailureTracker& failures,
                                                CommandList& out) const {
    const auto silence = elapsed(last_new_segment_at_, now);
    out.warn("No HLS segments found in directory (last segment {}s ago)", nearest_seconds(silence));
    // Until the limit is reached an empty folder is only warned about; a silence of exactly the
    // limit is already a fault.
    if (silence < limit) return std::nullopt;
    out.error("No HLS segments for {}s (threshold: {}s). Triggering reconnect.", silence / 1s, limit / 1s);
    failures.record_failure(now,
                            fmt::format("No HLS segment has been produced for {}s (threshold: {}s). The camera may be "
                                        "unreachable, or refusing the transport this club is configured for.",
                                        silence / 1s, limit / 1s),
                            out);
    return "no-hls-segments";
}

// Unlike the other two judgements, this one records no failure with the tracker.
SegmentCheck::Fault SegmentCheck::judge_unreadable(Instant now, Duration limit, CommandList& out) const {
    const auto silence = elapsed(last_new_segment_at_, now);
    out.error("Could not stat any HLS segments");
    if (silence < limit) return std::nullopt;
    out.error("HLS segment stats unavailable for {}s (threshold: {}s). Triggering reconnect.", nearest_seconds(silence),
              limit / 1s);
    return "no-hls-segments-stat-failure";
}

}  // namespace mavlix::core
