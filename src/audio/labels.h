#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The system renames devices as they move between sockets, so a label is matched loosely.
namespace mavlix::audio::labels {

/// A name without what changes: "Default - Headset  Mic (2- USB)" becomes "headset mic".
std::string normalize_label(std::string_view label);

/// The device that a label means: its exact name, else the same loosely, else one that begins the same.
std::optional<std::string> find_device(std::string_view label, std::span<const std::string> names);

}  // namespace mavlix::audio::labels
