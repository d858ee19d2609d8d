#pragma once

#include "core/stream/command_list.h"

namespace mavlix::core {

/// Counts a stream's failures and decides which are worth an alert, so that a bad camera does not flood the club.
class HlsFailureTracker {
public:
    void record_failure(Instant now, const std::string& message, CommandList& out);

    /// Fresh segments are being written: the stretch of failures is over.
    void on_healthy(CommandList& out);

    /// The processes are back, which does not yet prove that they record.
    void on_restored(CommandList& out);

    std::uint32_t consecutive() const { return consecutive_; }

private:
    void check_flapping(Instant now, const std::string& message, CommandList& out);
    void check_threshold(Instant now, const std::string& message, CommandList& out);

    std::optional<Instant> last_counted_at_;
    std::uint32_t consecutive_ = 0;

    std::vector<Instant> recent_stretches_;  ///< When each began.
    bool in_stretch_ = false;
    std::optional<Instant> last_flapping_at_;

    std::optional<Instant> last_alert_at_;
    Duration alert_backoff_{};
};

}  // namespace mavlix::core
