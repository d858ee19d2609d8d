#pragma once

#include "base/clock.h"

#include <algorithm>
#include <cstdint>

namespace mavlix::core {

/// Paces the attempts to win back a dropped stream, from the drop until the restore.
class ReconnectCycle {
public:
    static constexpr std::uint32_t attempts_before_alert = 5;

    explicit ReconnectCycle(std::uint64_t seed) : rng_{seed | 1} {}

    bool under_way() const { return under_way_; }
    std::uint32_t attempts() const { return attempts_; }

    /// Whether the outage was long enough for its end to be news.
    bool was_serious() const { return notified_ || attempts_ >= attempts_before_alert; }

    void begin() { under_way_ = true; }
    void count_attempt() { ++attempts_; }

    /// True once per cycle, when a failed attempt is the one to tell people about. The delays then start over.
    bool notify_now() {
        if (notified_ || attempts_ < attempts_before_alert) return false;
        notified_ = true;
        attempts_ = 0;
        return true;
    }

    /// 10, 20 and 40 s, then a minute; each with up to a second of jitter.
    Duration next_delay() {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 7;
        rng_ ^= rng_ << 17;
        const Duration doubled = 10s * (1 << std::min(attempts_, 3U));
        return std::min<Duration>(doubled, 60s) + Duration{rng_ % 1000};
    }

    void end() {
        under_way_ = notified_ = false;
        attempts_ = 0;
    }

private:
    std::uint64_t rng_;  ///< A xorshift generator, which must not be zero.
    bool under_way_ = false;
    bool notified_ = false;
    std::uint32_t attempts_ = 0;
};

}  // namespace mavlix::core
