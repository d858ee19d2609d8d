/*
 * Counts attempts and derives each delay from the count, which is never reset here.
 */
#include "core/microphone/mic_backoff.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix::core {

std::string MicBackoff::Retry::status_line() const {
    return fmt::format("status=reconnecting attempt={} delayMs={} Microphone disconnected. Reconnecting{}...", attempt,
                       delay.count(), attempt == 1 ? "" : fmt::format(" ({})", attempt));
}

std::optional<MicBackoff::Retry> MicBackoff::next() {
    if (++attempt_ > max_attempts) return std::nullopt;
    // Attempt 3 waits 3 s, attempt 10 and later ones 10 s; the 61st call gives none.
    return Retry{attempt_, std::min<Duration>(attempt_ * 1s, longest_delay)};
}

}  // namespace mavlix::core
