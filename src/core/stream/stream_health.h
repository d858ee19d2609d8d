#pragma once

#include "core/stream/segment_check.h"

#include <filesystem>

namespace mavlix::core {

/// Notices a stream that fails quietly, and knows when silence is not the camera's fault: just after a start, while
/// the court goes live, or when the whole station stood still. Where the stream says that it is `restarting`, from the
/// report of a drop until its processes are recreated, the checks stand still.
class StreamHealth {
public:
    explicit StreamHealth(Instant now) : started_at_{now}, last_data_at_{now}, segments_{now} {}

    bool timers_running() const { return timers_running_; }
    void start_timers(Instant now, CommandList& out);
    void stop_timers(CommandList& out);
    void disarm_preview_timeout(CommandList& out);

    /// The startup grace runs again from now.
    void begin_startup(Instant now);

    void pause(Instant now, Duration duration, std::string_view reason, CommandList& out);
    void resume(std::string_view reason, CommandList& out);

    /// Forgets all silence so far, and pauses.
    void apply_grace(Instant now, Duration duration, std::string_view reason, bool restarting, CommandList& out);

    void on_preview_frame(Instant now, bool restarting, CommandList& out);
    void on_clip(Instant now) { segments_.forgive(now); }

    /// The silence that ran out, when the preview has fallen silent and its stream must be dropped or restarted. The
    /// time-out is never armed while the stream is restarting.
    std::optional<Duration> on_preview_timeout(Instant now, const SupervisorContext& context, CommandList& out);

    /// True when nothing is left of the stream and it must be dropped.
    bool on_health_tick(Instant now, const SupervisorContext& context, std::size_t processes_alive, bool restarting,
                        CommandList& out);

    std::optional<HlsRestart> on_scan(const event::HlsScanned& scanned, const std::filesystem::path& hls_dir,
                                      Instant now, const SupervisorContext& context, bool restarting, CommandList& out);

    HlsFailureTracker& failures() { return failures_; }
    SegmentCheck& segments() { return segments_; }
    const SegmentCheck& segments() const { return segments_; }

private:
    struct ArmedTimeout {
        Instant at;
        Duration delay;
    };

    struct Pause {
        Instant until;
        std::string reason;
    };

    void arm_preview_timeout(Instant now, bool restarting, CommandList& out);
    Duration startup_grace_left(Instant now) const;

    /// Notes a check's tick. True when it came so late that the station must have stood still.
    bool tick_came_late(std::optional<Instant>& last_tick, RuntimePauseCheck check, Instant now, bool restarting,
                        CommandList& out);

    /// True, after saying why, when the segments are not to be judged just now.
    bool segments_excused(Instant now, bool restarting, CommandList& out);

    bool timers_running_ = false;
    std::optional<Instant> last_health_tick_;
    std::optional<Instant> last_segment_tick_;

    Instant started_at_;
    std::optional<Pause> pause_;

    Instant last_data_at_;
    std::optional<ArmedTimeout> preview_timer_;

    SegmentCheck segments_;
    HlsFailureTracker failures_;
};

}  // namespace mavlix::core
