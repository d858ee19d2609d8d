#pragma once

#include "base/clock.h"

#include <boost/asio/basic_waitable_timer.hpp>

#include <algorithm>

namespace mavlix {

/// Asio sleeps on a clock that stands still while the machine is suspended. Sleeping a second at most, it looks at
/// the monotonic clock often enough for a deadline that passed during a suspend to be met right after it.
struct ShortWaits {
    static MonotonicClock::duration to_wait_duration(const MonotonicClock::duration& left) {
        return std::min<MonotonicClock::duration>(left, std::chrono::seconds{1});
    }
    static MonotonicClock::duration to_wait_duration(const MonotonicClock::time_point& deadline) {
        return to_wait_duration(deadline - MonotonicClock::now());
    }
};

/// A timer whose deadline is an `Instant`.
using Timer = boost::asio::basic_waitable_timer<MonotonicClock, ShortWaits>;

}  // namespace mavlix
