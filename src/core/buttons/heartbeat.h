#pragma once

#include "base/clock.h"
#include "base/logger.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace mavlix::core {

/// How often `HeartbeatState::on_check` expects to be called.
inline constexpr auto heartbeat_check_period = 30s;

struct HeartbeatLost {
    WallTime last_heartbeat;
    std::chrono::minutes silence;
};

struct HeartbeatDegraded {
    std::uint32_t late_in_a_row;
    std::chrono::seconds latest_interval;
};

struct HeartbeatRecovered {
    std::chrono::minutes downtime;
    WallTime recovered_at;
    WallTime previous_heartbeat;
};

using HeartbeatAction = std::variant<LogLine, HeartbeatLost, HeartbeatDegraded, HeartbeatRecovered>;

/// Whether the button controllers, which call in every 30 s, are still heard. Each change for the worse is told once.
/// Every silence is measured on the monotonic clock, so that setting the wall clock neither raises nor holds back an
/// alert; the wall clock only dates what is shown and sent. To start afresh, as after the machine has slept, replace it
/// with a new one.
struct HeartbeatState {
    explicit HeartbeatState(Moment now)
        : last_heartbeat{now}, grace_start{now.at}, last_summary{now.at}, last_check{now.at} {}

    std::vector<HeartbeatAction> on_heartbeat(Moment now);
    std::vector<HeartbeatAction> on_check(Instant now);

    Moment last_heartbeat;  ///< measured from on the monotonic clock, shown by the wall one
    Instant grace_start;
    Instant last_summary;
    Instant last_check;
    std::uint32_t late_in_a_row = 0;
    std::uint32_t beats = 0;  ///< since the last summary
    bool down = false;
    bool degraded = false;
};

}  // namespace mavlix::core
