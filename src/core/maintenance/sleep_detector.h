#pragma once

#include "base/clock.h"

#include <optional>
#include <utility>

namespace mavlix::core {

/// Tells from a jump of the wall clock between two regular checks that the machine has slept.
class SleepDetector {
public:
    static constexpr Duration check_period = 2s;

    explicit SleepDetector(WallTime now) : last_check_{now} {}

    /// For how long it slept, if it did.
    std::optional<Duration> on_check(WallTime now) {
        const Duration overdue = now - std::exchange(last_check_, now) - check_period;
        return overdue > longest_stall ? std::optional{overdue} : std::nullopt;
    }

private:
    // A busy machine may be this late without having slept.
    static constexpr Duration longest_stall = 15s;

    WallTime last_check_;
};

}  // namespace mavlix::core
