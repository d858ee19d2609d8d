#pragma once

#include "base/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mavlix::core {
namespace alert {

struct HlsUnstable {
    std::uint32_t failure_count;
};

struct HlsFlapping {
    std::uint64_t failure_count;
};

struct DroppedFrames {
    std::vector<std::string> data;  ///< The recast's progress lines, redacted.
    std::uint32_t allowed;
    std::uint32_t drop_cycles;
    bool stop_checking;
};

struct ReconnectionFailure {
    std::uint32_t attempts;
    std::string hostname;
    std::string last_error;
};

struct ReconnectionSuccess {
    std::string hostname;
};

struct InitialConnectionFailure {
    std::uint32_t attempts;
    std::string hostname;
    std::string last_error;
};

struct InitialConnectionRecovery {
    std::string hostname;
};

}  // namespace alert

/// What the people who look after a club are told about one of its cameras.
using StreamAlert =
    std::variant<alert::HlsUnstable, alert::HlsFlapping, alert::DroppedFrames, alert::ReconnectionFailure,
                 alert::ReconnectionSuccess, alert::InitialConnectionFailure, alert::InitialConnectionRecovery>;

/// The camera that an alert is about, and when it was raised.
struct AlertContext {
    std::uint16_t port;
    WallTime time;
    std::string host;
    std::string username;
    std::optional<std::string> court_name;
    std::optional<std::string> rtsp_url;     ///< Redacted.
    std::optional<std::uint16_t> rtsp_port;  ///< Where the camera's stream is served, when its address names it.
};

}  // namespace mavlix::core
