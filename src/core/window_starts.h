#pragma once

#include "base/clock.h"

#include <optional>

namespace mavlix::core {

/// Decides whether a request to show the window starts a window process, so that requests that come together
/// start one window, not one each.
class WindowStarts {
public:
    /// Whether to start one now. When not, the linked window, or the one that is on its way, is to be raised.
    /// `started_runs`: the window process that was started last has not ended.
    bool should_start(bool linked, bool started_runs, Instant now) const {
        if (linked) return false;
        return !started_runs || !last_start_ || now - *last_start_ >= link_allowance;
    }

    void on_started(Instant now) { last_start_ = now; }

private:
    // A window links within a second or two, even on a busy machine. One that has not by then may never do so,
    // and the operator must still be able to get a window.
    static constexpr auto link_allowance = 15s;

    std::optional<Instant> last_start_;
};

}  // namespace mavlix::core
