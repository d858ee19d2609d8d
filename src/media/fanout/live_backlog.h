#pragma once

#include "base/logger.h"

#include <cstdint>
#include <optional>

namespace mavlix::media {

/// Something worth a log line that happened to a live encoder.
struct HubEvent {
    enum class Kind { Connected, Behind, CaughtUp, Left, Dropped };

    Kind kind;
    std::size_t bytes = 0;  ///< how far behind it is, or for `Left` ever was

    bool operator==(const HubEvent&) const = default;
};

LogLine feed_log_line(std::uint16_t port, HubEvent event);

/// Counts the bytes that wait for one live encoder, so that a stalled upload is cut off before it costs memory.
class LiveBacklog {
public:
    static constexpr std::size_t limit = 16 << 20;

    /// After `Dropped` the bytes are not to be queued, and the encoder is to be disconnected.
    std::optional<HubEvent> on_queued(std::size_t bytes);
    std::optional<HubEvent> on_written(std::size_t bytes);
    HubEvent on_left() const { return {HubEvent::Kind::Left, max_lag_}; }

private:
    static constexpr std::size_t behind_from = 4 << 20;
    static constexpr std::size_t caught_up_below = 1 << 20;

    std::size_t queued_ = 0;
    std::size_t max_lag_ = 0;
    bool behind_ = false;
};

}  // namespace mavlix::media
