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
/// To start afresh, as after the machine has slept, replace it with a new one.
struct HeartbeatState {
    explicit HeartbeatState(WallTime now) : last_heartbeat{now}, grace_start{now}, last_summary{now}, last_check{now} {}

    std::vector<HeartbeatAction> on_heartbeat(WallTime now);
    std::vector<HeartbeatAction> on_check(WallTime now);

    WallTime last_heartbeat;
    WallTime grace_start;
    WallTime last_summary;
    WallTime last_check;
    std::uint32_t late_in_a_row = 0;
    std::uint32_t beats = 0;  ///< since the last summary
    bool down = false;
    bool degraded = false;
};

}  // namespace mavlix::core
