/*
 * Reads the speed out of each progress line and turns a lasting slowdown into one warning, and the
 * recovery after it into one message.
 */
#include "core/live/speed_watch.h"

#include "core/stream/ffmpeg_output.h"

#include <fmt/core.h>

#include <utility>

namespace mavlix::core {

std::optional<std::string> SpeedWatch::check_speed(std::string_view line, Instant now) {
    const auto speed = number_after_key(line, "speed=");
    if (!speed) return std::nullopt;

    if (*speed >= real_time) {
        slow_since_.reset();
        if (!std::exchange(warned_, false)) return std::nullopt;
        return fmt::format("Encoder back to real time ({:.2f}x)", *speed);
    }

    if (!slow_since_) slow_since_ = now;
    // `warned_` is set only once the 10 s have passed, so a shorter dip ends without a warning or
    // a message of recovery.
    if (now - *slow_since_ < patience || std::exchange(warned_, true)) return std::nullopt;
    const auto kbps = number_after_key(line, "bitrate=");
    return fmt::format("Encoder slower than real time for {} s ({:.2f}x{})", patience.count(), *speed,
                       kbps ? fmt::format(", {:.1f} Mbit/s", *kbps / 1000) : "");
}

}  // namespace mavlix::core
