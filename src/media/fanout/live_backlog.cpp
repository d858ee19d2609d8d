/*
 * Keeps count of the bytes that wait for one live encoder and words the resulting events for the
 * log. Bytes are added when queued and taken off when written, and an event comes out when the
 * count crosses a threshold.
 */
#include "media/fanout/live_backlog.h"

#include <algorithm>
#include <utility>

namespace mavlix::media {

LogLine feed_log_line(std::uint16_t port, HubEvent event) {
    constexpr double megabyte = 1 << 20;
    const auto lag = static_cast<double>(event.bytes) / megabyte;
    const auto line = [port](LogLevel level, std::string_view news) {
        return LogLine{level, fmt::format("[TCP Server {}] Live encoder {}", port, news)};
    };

    using enum HubEvent::Kind;
    using enum LogLevel;
    switch (event.kind) {
    case Connected: return line(Info, fmt::format("connected (queue up to {:.0f} MB)", LiveBacklog::limit / megabyte));
    case Behind: return line(Warn, fmt::format("is {:.1f} MB behind", lag));
    case CaughtUp: return line(Info, "caught up");
    case Left: return line(Info, fmt::format("left; it fell behind by up to {:.1f} MB", lag));
    case Dropped:
        return line(Warn, fmt::format("fell {:.1f} MB behind; disconnected it so the camera keeps recording", lag));
    }
    std::unreachable();
}

std::optional<HubEvent> LiveBacklog::on_queued(std::size_t bytes) {
    // Refused bytes stay uncounted, though the event includes them: 15 MB queued and 2 MB more
    // report 17 MB. Exactly 16 MB still fits.
    if (queued_ + bytes > limit) return HubEvent{HubEvent::Kind::Dropped, queued_ + bytes};
    queued_ += bytes;
    max_lag_ = std::max(max_lag_, queued_);
    // Below 4 MB the flag is left alone. From there on it lets one `Behind` through, until
    // `on_written` clears it below 1 MB, so a queue that hovers around 4 MB does not fill the log.
    if (queued_ < behind_from || std::exchange(behind_, true)) return std::nullopt;
    return HubEvent{HubEvent::Kind::Behind, queued_};
}

std::optional<HubEvent> LiveBacklog::on_written(std::size_t bytes) {
    queued_ -= bytes;
    if (queued_ >= caught_up_below || !std::exchange(behind_, false)) return std::nullopt;
    return HubEvent{HubEvent::Kind::CaughtUp};
}

}  // namespace mavlix::media
