#pragma once

#include "base/logger.h"
#include "core/dashboard/alerts.h"
#include "core/restart_reason.h"

#include <optional>
#include <variant>
#include <vector>

namespace mavlix::core {

using NoStreamAction = std::variant<LogLine, AlertPayload, restart::NoStreams>;

/// Notices that a station with cameras has come up recording nothing: it alerts after 15 minutes, and asks for a
/// restart after another 15 counted from that alert. Once any stream has started its work is done.
class NoStreamWatch {
public:
    explicit NoStreamWatch(std::size_t mapped_cameras) : mapped_cameras_{mapped_cameras} {}

    std::vector<NoStreamAction> start(Instant now);
    std::vector<NoStreamAction> on_tick(Instant now, bool stream_started);

    /// Opens the window that follows an empty one, once the alert of that one has been sent: its sending may take a
    /// while. None when there is no further window.
    std::optional<LogLine> next_window(Instant now);

    /// When the next tick is due; none when there is nothing more to watch.
    std::optional<Instant> window_end() const { return window_end_; }

private:
    LogLine open_window(Instant now);
    AlertPayload alert() const;

    std::size_t mapped_cameras_;
    int empty_windows_ = 0;
    bool another_window_ = false;
    std::optional<Instant> window_end_;
};

}  // namespace mavlix::core
