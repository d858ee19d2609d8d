/*
 * Gives stored camera mappings consecutive local ports and reads the camera's address, login and
 * ONVIF port out of a mapping's loosely typed JSON.
 */
#include "core/camera/mapping_ports.h"

#include "base/text.h"

namespace mavlix::core {

std::vector<PortMapping> assign_ports(const Json& mappings, std::uint16_t first_port) {
    std::vector<PortMapping> numbered;
    // Nothing is filtered here, so a mapping without an address still takes up a port: from 9000,
    // three mappings get 9000, 9001 and 9002.
    for (auto port = first_port; auto& mapping : json_array_or_empty(mappings))
        numbered.push_back({port++, std::move(mapping)});
    return numbered;
}

std::optional<StreamCamera> camera_device_entry(const Json& mapping) {
    constexpr std::uint16_t usual_onvif_port = 80;
    // Blanks typed around an address, port or user name are no part of it; a password keeps them.
    const auto text = [&](std::string_view key) {
        return std::string{trim(json_value_text(json_field(mapping, key)))};
    };

    const auto host = text("deviceName");
    if (host.empty()) return std::nullopt;
    // A port that is missing or does not parse becomes 80 instead of failing the entry.
    return StreamCamera{.host = host,
                        .username = text("deviceUsername"),
                        .password = json_field_text(mapping, "devicePassword"),
                        .name = host,
                        .court_name = json_string(json_field(mapping, "courtName")),
                        .onvif_port = parse_integer<std::uint16_t>(text("devicePort")).value_or(usual_onvif_port)};
}

}  // namespace mavlix::core
