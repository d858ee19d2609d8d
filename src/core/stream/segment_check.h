#pragma once

#include "core/stream/hls_failure_tracker.h"
#include "core/stream/segment_arrivals.h"

namespace mavlix::core {

/// A check's demand that the stream be torn down and reconnected.
struct HlsRestart {
    std::string reason;
    bool force = false;  ///< Even when the stream has just been reported dropped.
};

/// Judges the recorder by the age of its segment files, as their arrivals tell it.
class SegmentCheck {
public:
    explicit SegmentCheck(Instant now)
        : last_new_segment_at_{now}, arrivals_{std::make_shared<Guarded<SegmentArrivals>>()} {}

    /// Time without segments counts from now.
    void forgive(Instant now);

    /// The restart that was asked for has not gone out, or the stream starts over: the next fault may ask again.
    void drop_restart_request() { restart_requested_ = false; }

    /// The last resort, which no pause or cooldown holds back: ten minutes without a segment.
    std::optional<HlsRestart> check_failsafe(Instant now, CommandList& out);

    /// Takes in what a scan found. Call it for every scan, judged or not, so that every segment is seen when it comes.
    void note_scan(const HlsScan& scan, WallTime taken_at, Instant now);

    const SharedArrivals& arrivals() const { return arrivals_; }

    std::optional<HlsRestart> check_segments(std::span<const ScannedSegment> files, Instant now,
                                             const SupervisorContext& context, HlsFailureTracker& failures,
                                             CommandList& out);

private:
    /// Why the recorder needs a restart, if it does.
    using Fault = std::optional<std::string_view>;

    Fault judge_newest(Instant newest, Instant now, Duration limit, HlsFailureTracker& failures, CommandList& out);
    Fault judge_absence(Instant now, Duration limit, HlsFailureTracker& failures, CommandList& out) const;
    Fault judge_unreadable(Instant now, Duration limit, CommandList& out) const;

    Instant last_new_segment_at_;
    std::optional<Instant> failsafe_at_;
    std::optional<Instant> last_restart_at_;
    // Set from a restart that went out until the segments are healthy, or the stream starts over.
    bool restart_requested_ = false;

    SharedArrivals arrivals_;
};

}  // namespace mavlix::core
