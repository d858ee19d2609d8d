#pragma once

#include "base/json.h"
#include "core/buttons/heartbeat.h"
#include "core/camera/stream_camera.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mavlix::core {

/// A court that is live on YouTube.
struct LiveStreamRef {
    std::string court_id;
    std::string video_id;
    std::string privacy;
    WallTime live_since;
    std::optional<WallTime> ends_at;  ///< None when the broadcast has no planned length.
    std::uint16_t port = 0;

    bool operator==(const LiveStreamRef&) const = default;
};

/// By court port.
using LiveSessions = std::map<std::uint16_t, LiveStreamRef>;

/// The PC, as far as it is known.
struct MachineHealth {
    std::optional<std::string> platform;
    std::optional<std::string> arch;
    std::optional<std::string> os_version;
    std::optional<std::string> cpu_model;
    std::optional<double> free_memory_gib;
    std::optional<double> total_memory_gib;
    std::optional<std::string> machine_id;
    std::optional<std::string> encoder;
};

/// How the station is doing at one moment.
struct HealthRecord {
    HeartbeatState heartbeat;
    std::string last_midnight_restart;  ///< As it was stored; empty when there has been none.
    std::vector<StreamSummary> cameras;
    MachineHealth machine;
    Json button_controllers = Json::array();
    LiveSessions live_sessions;
};

/// The payload of "health.snapshot".
Json snapshot_json(const HealthRecord& health, WallTime captured_at);

}  // namespace mavlix::core
