#pragma once

#include "base/clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// Tells when a live encoder has fallen below real time for a while, and when it is back.
class SpeedWatch {
public:
    /// Takes one of the encoder's progress lines, and gives what is to be logged.
    std::optional<std::string> check_speed(std::string_view line, Instant now);

private:
    static constexpr double real_time = 0.95;
    static constexpr auto patience = 10s;

    std::optional<Instant> slow_since_;
    bool warned_ = false;
};

}  // namespace mavlix::core
