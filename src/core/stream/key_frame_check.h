#pragma once

#include "core/durations.h"

#include <utility>

namespace mavlix::core {

/// Tells, just after a start, whether the sub-stream's key frames come too rarely to make a preview of them alone.
class KeyFrameCheck {
public:
    /// True when this frame was too long in coming.
    bool on_preview_frame(Instant now) {
        const auto previous = std::exchange(last_frame_at_, now);
        if (!previous || passed()) return false;
        if (elapsed(*previous, now) > longest_gap) return true;
        ++early_frames_;
        return false;
    }

    /// True when the camera is delivering, as the recast's clock shows, while the preview stays silent.
    bool on_recast_progress(double seconds, Instant preview_started, Instant now) {
        if (!progress_seconds_ || seconds > *progress_seconds_) progress_changed_at_ = now;
        progress_seconds_ = seconds;
        if (passed() || elapsed(progress_changed_at_, now) > progress_freshness) return false;
        return last_frame_at_ ? elapsed(*last_frame_at_, now) > longest_silence
                              : elapsed(preview_started, now) > longest_first_silence;
    }

private:
    static constexpr int gaps_examined = 3;
    static constexpr Duration longest_gap = 2s;
    static constexpr Duration progress_freshness = 2s;
    static constexpr Duration longest_silence = 2500ms;
    static constexpr Duration longest_first_silence = 3s;

    bool passed() const { return early_frames_ >= gaps_examined; }

    std::optional<Instant> last_frame_at_;
    int early_frames_ = 0;
    std::optional<double> progress_seconds_;
    Instant progress_changed_at_;
};

}  // namespace mavlix::core
