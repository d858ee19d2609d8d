#pragma once

#include "base/clock.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace mavlix::core {

/// Paces the attempts at a camera's first connection. Only a fault that no retry is likely to cure is `counted`, and
/// only those make it give up.
class InitRetry {
public:
    static constexpr std::uint32_t attempts_before_alert = 8;

    struct Decision {
        std::string message;
        std::optional<Duration> delay;  ///< None when it has given up.
    };

    Decision advance(std::string_view camera, std::string_view error, bool counted) {
        ++attempts_;
        if (counted && ++retries_ >= most_retries)
            return {fmt::format("{}: {} Giving up after {} attempts.", camera, error, most_retries)};
        delay_ = std::min(2 * delay_, longest_delay);
        if (counted) return {fmt::format("{}: {} Retrying ({}/{})...", camera, error, retries_, most_retries), delay_};
        return {fmt::format("Issue mapping camera: {}. Retrying in {} seconds...", camera, delay_ / 1s), delay_};
    }

    /// Those that have failed.
    std::uint32_t attempts() const { return attempts_; }
    bool exhausted() const { return attempts_ >= attempts_before_alert; }

private:
    static constexpr std::uint32_t most_retries = 10;
    static constexpr Duration longest_delay = 30s;

    Duration delay_ = 2s;
    std::uint32_t attempts_ = 0;
    std::uint32_t retries_ = 0;
};

}  // namespace mavlix::core
