#pragma once

#include "base/clock.h"

#include <cstddef>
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

/// Decides, from looks at what a linked window has left unread since it was asked to show itself, whether it hangs.
/// A window that runs reads its link within milliseconds, even on a busy machine; one that was stopped never does.
class WindowHang {
public:
    enum class Verdict { Reads, Hangs, LookAgain };

    /// The first look waits for the request to have been sent.
    static constexpr auto first_look_after = 1s;
    static constexpr auto look_period = 500ms;

    explicit WindowHang(Instant asked) : asked_{asked} {}

    /// `unread`: none where the system does not say, which counts as read.
    Verdict on_look(std::optional<std::size_t> unread, Instant now) const {
        if (unread.value_or(0) == 0) return Verdict::Reads;
        return now - asked_ >= first_look_after + unread_limit ? Verdict::Hangs : Verdict::LookAgain;
    }

private:
    static constexpr auto unread_limit = 4s;

    Instant asked_;
};

}  // namespace mavlix::core
