#pragma once

#include "base/clock.h"

#include <atomic>
#include <limits>

namespace mavlix {

/// Lets a note through at most once an interval, so that a peer that repeats a fault cannot fill the log.
/// Usable from any thread.
class RateLimit {
public:
    explicit RateLimit(Duration interval) : interval_{interval.count()} {}

    /// Whether a note may be written now. When it may, the next one waits for the interval.
    bool allows(Instant now) {
        const auto at = now.time_since_epoch().count();
        auto last = last_.load();
        do {
            if (last != never && at - last < interval_) return false;
        } while (!last_.compare_exchange_weak(last, at));
        return true;
    }

private:
    static constexpr auto never = std::numeric_limits<Duration::rep>::min();

    Duration::rep interval_;
    std::atomic<Duration::rep> last_ = never;
};

}  // namespace mavlix
