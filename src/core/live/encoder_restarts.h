#pragma once

#include "base/clock.h"

#include <algorithm>

namespace mavlix::core {

/// Paces the replacement of a live encoder that keeps ending: the first at once, the next after 2 s, doubling up to a
/// minute. An ingest that is down for long so gets no storm of encoders, and one that is back gets a picture soon.
/// Progress starts it over.
class EncoderRestarts {
public:
    /// The wait before the next encoder, which is counted.
    Duration on_exit() {
        const auto wait = next_wait_;
        next_wait_ = wait == 0s ? first_wait : std::min<Duration>(wait * 2, longest_wait);
        ++count_;
        return wait;
    }

    void on_progress() { *this = {}; }

    /// Since the last progress.
    unsigned count() const { return count_; }

private:
    static constexpr Duration first_wait = 2s;
    static constexpr Duration longest_wait = 1min;

    Duration next_wait_{};
    unsigned count_ = 0;
};

}  // namespace mavlix::core
