#pragma once

#include "base/json.h"
#include "core/camera/stream_camera.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mavlix::core {

/// A stored camera mapping, and the local port of its stream.
struct PortMapping {
    std::uint16_t port;
    Json mapping;
};

/// A court's port is its place in the stored list, so removing a mapping renumbers those behind it.
std::vector<PortMapping> assign_ports(const Json& mappings, std::uint16_t first_port);

/// None when the mapping has no camera address.
std::optional<StreamCamera> camera_device_entry(const Json& mapping);

}  // namespace mavlix::core
