#include "base/clock.h"

#include <ctime>

namespace mavlix {

// CLOCK_MONOTONIC stands still during a suspend; the boot time counts it.
MonotonicClock::time_point MonotonicClock::now() noexcept {
    timespec reading{};
    ::clock_gettime(CLOCK_BOOTTIME, &reading);
    return time_point{
        std::chrono::floor<duration>(std::chrono::seconds{reading.tv_sec} + std::chrono::nanoseconds{reading.tv_nsec})};
}

}  // namespace mavlix
