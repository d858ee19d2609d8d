/*
 * Counts failures that are far enough apart and passes each counted one through two separate
 * checks. One looks for many stretches of failure within half an hour, the other for failures in a
 * row, and either can add an alert. News of good health ends the stretch and the row.
 */
#include "core/stream/hls_failure_tracker.h"

#include "core/durations.h"

namespace mavlix::core {
namespace {

// One stall is seen by several checks, and again by the restart that they cause.
constexpr Duration same_failure_span = 45s;
constexpr std::uint32_t threshold = 3;
constexpr Duration first_backoff = 5min;
constexpr Duration longest_backoff = 1h;
constexpr Duration flapping_window = 30min;
constexpr std::size_t flapping_stretches = 5;

}  // namespace

void HlsFailureTracker::record_failure(Instant now, const std::string& message, CommandList& out) {
    if (within(same_failure_span, last_counted_at_, now)) {
        out.info("Failure already counted {}s ago; not double counting",
                 nearest_seconds(elapsed(*last_counted_at_, now)));
        return;
    }
    // Only a counted failure moves this time. Repeats every 10 s therefore cannot hold the count
    // back for good.
    last_counted_at_ = now;
    ++consecutive_;
    out.error("Consecutive HLS failures: {}/{}", consecutive_, threshold);
    check_flapping(now, message, out);
    check_threshold(now, message, out);
}

void HlsFailureTracker::check_flapping(Instant now, const std::string& message, CommandList& out) {
    std::erase_if(recent_stretches_, [&](Instant began) { return !within(flapping_window, began, now); });
    // Only the first failure of a stretch is noted, so five failures without a healthy moment
    // between them are one stretch.
    if (!std::exchange(in_stretch_, true)) recent_stretches_.push_back(now);
    if (recent_stretches_.size() < flapping_stretches || within(flapping_window, last_flapping_at_, now)) return;

    last_flapping_at_ = now;
    out.warn("HLS flapping: {} failures in the last 30 minutes - reporting", recent_stretches_.size());
    out.add(command::Alert{out.port(), alert::HlsFlapping{recent_stretches_.size()}, message});
}

void HlsFailureTracker::check_threshold(Instant now, const std::string& message, CommandList& out) {
    if (consecutive_ < threshold) return;
    if (within(alert_backoff_, last_alert_at_, now)) {
        out.info("HLS failure threshold reached - alert suppressed");
        return;
    }
    // Successive alerts wait 5, 10, 20, 40 and then 60 minutes. `on_healthy` clears the last
    // alert, which starts this again at 5.
    alert_backoff_ = last_alert_at_ ? std::min(2 * alert_backoff_, longest_backoff) : first_backoff;
    last_alert_at_ = now;
    out.warn("HLS failure threshold reached - sending alert email");
    out.add(command::Alert{out.port(), alert::HlsUnstable{consecutive_}, message});
}

void HlsFailureTracker::on_healthy(CommandList& out) {
    if (consecutive_ > 0) out.info("HLS recovered - resetting failure counter from {} to 0", consecutive_);
    consecutive_ = 0;
    in_stretch_ = false;
    last_alert_at_.reset();
}

// A count below the threshold survives, so failures add up across restarts. The backoff is kept as
// well.
void HlsFailureTracker::on_restored(CommandList& out) {
    if (consecutive_ < threshold) return;
    out.info("Alert cycle complete - resetting HLS failure counter from {} to 0", consecutive_);
    consecutive_ = 0;
}

}  // namespace mavlix::core
