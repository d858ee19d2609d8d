#pragma once

#include "base/clock.h"

#include <optional>

namespace mavlix::core {

/// How long a linked window has to answer a request to show itself before it counts as hung, and is replaced. Its own
/// thread answers, woken for it, so one that runs does so within milliseconds, even on a busy machine; one stopped for
/// up to 4 s still answers in time, and a hung one is replaced within 5 s of the request.
inline constexpr auto window_answer_limit = 4500ms;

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
