#pragma once

#include "base/clock.h"

#include <optional>
#include <utility>

namespace mavlix::core {

/// Tells from two regular checks that the machine has slept, or stood still, or that its wall clock was set.
class SleepDetector {
public:
    static constexpr Duration check_period = 2s;
    // A busy machine may be this late without having slept, and the wall clock drift this far in one check.
    static constexpr Duration longest_stall = 15s;

    struct Finding {
        std::optional<Duration> slept;      ///< For how long, when the monotonic clock ran far ahead of the checks.
        std::optional<Duration> wall_step;  ///< By how much the wall clock was set, either way.
    };

    SleepDetector(Instant now, WallTime wall) : last_check_{now}, last_wall_{wall} {}

    Finding on_check(Instant now, WallTime wall) {
        const Duration gap = now - std::exchange(last_check_, now);
        const Duration step = wall - std::exchange(last_wall_, wall) - gap;
        const Duration overdue = gap - check_period;
        return {overdue > longest_stall ? std::optional{overdue} : std::nullopt,
                std::chrono::abs(step) > longest_stall ? std::optional{step} : std::nullopt};
    }

private:
    Instant last_check_;
    WallTime last_wall_;
};

}  // namespace mavlix::core
