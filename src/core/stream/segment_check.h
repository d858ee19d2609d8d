#pragma once

#include "core/stream/hls_failure_tracker.h"

namespace mavlix::core {

/// A check's demand that the stream be torn down and reconnected.
struct HlsRestart {
    std::string reason;
    bool force = false;  ///< Even when the stream has just been reported dropped.
};

/// Judges the recorder by the age of its segment files.
///
/// The files carry wall-clock times, and the wall clock may be set either way while the station runs. So the age of a
/// segment is told by the wall clock only once, when a scan first sees it, and only as far as is possible: it is
/// younger than the scan before. From then on its age grows on the monotonic clock.
class SegmentCheck {
public:
    explicit SegmentCheck(Instant now) : last_new_segment_at_{now}, last_scan_{now, std::nullopt} {}

    /// Time without segments counts from now.
    void forgive(Instant now);

    /// The restart that was asked for has not gone out, or the stream starts over: the next fault may ask again.
    void drop_restart_request() { restart_requested_ = false; }

    /// The last resort, which no pause or cooldown holds back: ten minutes without a segment.
    std::optional<HlsRestart> check_failsafe(Instant now, CommandList& out);

    /// Takes in what a scan found. Call it for every scan, judged or not, so that every segment is seen when it comes.
    void note_scan(const HlsScan& scan, WallTime taken_at, Instant now);

    std::optional<HlsRestart> check_segments(const std::vector<std::optional<WallTime>>& times, Instant now,
                                             const SupervisorContext& context, HlsFailureTracker& failures,
                                             CommandList& out);

private:
    /// Why the recorder needs a restart, if it does.
    using Fault = std::optional<std::string_view>;

    struct Scan {
        Instant at;
        std::optional<WallTime> wall;
    };

    struct SeenFile {
        WallTime time;    ///< As the file says.
        Instant written;  ///< As the station worked it out when it first saw the file.
    };

    Fault judge_newest(Instant newest, Instant now, Duration limit, HlsFailureTracker& failures, CommandList& out);
    Fault judge_absence(Instant now, Duration limit, HlsFailureTracker& failures, CommandList& out) const;
    Fault judge_unreadable(Instant now, Duration limit, CommandList& out) const;

    Instant last_new_segment_at_;
    std::optional<Instant> failsafe_at_;
    std::optional<Instant> last_restart_at_;
    // Set from a restart that went out until the segments are healthy, or the stream starts over.
    bool restart_requested_ = false;

    Scan last_scan_;
    std::vector<SeenFile> seen_;             ///< The files of the last scan, by their times.
    std::optional<Instant> newest_written_;  ///< When the newest of them was written.
};

}  // namespace mavlix::core
