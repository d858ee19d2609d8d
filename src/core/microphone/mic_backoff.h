#pragma once

#include "base/clock.h"

#include <optional>
#include <string>

namespace mavlix::core {

/// When to try a lost microphone again: ever more slowly, but soon after any device was plugged in or out.
class MicBackoff {
public:
    static constexpr Duration settle_time = 250ms;

    struct Retry {
        int attempt;
        Duration delay;

        std::string status_line() const;
    };

    /// None when it is time to give up.
    std::optional<Retry> next();

    /// The same attempt, brought forward.
    Retry on_devices_changed() const { return {attempt_, settle_time}; }

private:
    static constexpr int max_attempts = 60;
    static constexpr Duration longest_delay = 10s;

    int attempt_ = 0;
};

}  // namespace mavlix::core
