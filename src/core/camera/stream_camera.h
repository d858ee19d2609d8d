#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mavlix::core {

/// The camera of one court.
struct StreamCamera {
    std::string host;
    std::string username;
    std::string password;
    std::string name;  ///< What retry messages call it.
    std::optional<std::string> court_name;
    std::optional<std::uint16_t> onvif_port;
};

/// What the station's health report needs to know of a camera stream.
struct StreamSummary {
    std::uint16_t port;
    std::string name;  ///< The camera's host.
    std::optional<std::uint16_t> onvif_port;
    std::optional<bool> first_data;  ///< None while the camera has no stream.
    bool restarting = false;
    std::uint32_t drop_cycles = 0;

    bool operator==(const StreamSummary&) const = default;
};

}  // namespace mavlix::core
