#pragma once

#include "base/task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::onvif {

struct DiscoveredCamera {
    std::string host;
    std::optional<std::uint16_t> port;

    bool operator==(const DiscoveredCamera&) const = default;
};

/// Calls out on every IPv4 interface and listens for a few seconds. One entry per host, in the order of their answers.
Task<Result<std::vector<DiscoveredCamera>>> discover();

/// Adds the cameras of a WS-Discovery reply that are not in `found` yet. Anything else is ignored.
void add_probe_matches(std::vector<DiscoveredCamera>& found, std::string_view reply, const std::string& sender);

}  // namespace mavlix::onvif
