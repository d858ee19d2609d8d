#pragma once

#include "core/stream/hls_failure_tracker.h"

namespace mavlix::core {

/// A check's demand that the stream be torn down and reconnected.
struct HlsRestart {
    std::string reason;
    bool force = false;  ///< Even when the stream has just been reported dropped.
};

/// Judges the recorder by the age of its segment files.
class SegmentCheck {
public:
    explicit SegmentCheck(WallTime now) : last_new_segment_at_{now} {}

    /// Time without segments counts from now.
    void forgive(WallTime now);

    /// The restart that was asked for has not gone out, or the stream starts over: the next fault may ask again.
    void drop_restart_request() { restart_requested_ = false; }

    /// The last resort, which no pause or cooldown holds back: ten minutes without a segment.
    std::optional<HlsRestart> check_failsafe(WallTime now, CommandList& out);

    std::optional<HlsRestart> check_segments(const std::vector<std::optional<WallTime>>& times, WallTime now,
                                             const SupervisorContext& context, HlsFailureTracker& failures,
                                             CommandList& out);

private:
    /// Why the recorder needs a restart, if it does.
    using Fault = std::optional<std::string_view>;

    Fault judge_newest(WallTime newest, WallTime now, Duration limit, HlsFailureTracker& failures, CommandList& out);
    Fault judge_absence(WallTime now, Duration limit, HlsFailureTracker& failures, CommandList& out) const;
    Fault judge_unreadable(WallTime now, Duration limit, CommandList& out) const;

    WallTime last_new_segment_at_;
    std::optional<WallTime> failsafe_at_;
    std::optional<WallTime> last_restart_at_;
    // Set from a restart that went out until the segments are healthy, or the stream starts over.
    bool restart_requested_ = false;
};

}  // namespace mavlix::core
