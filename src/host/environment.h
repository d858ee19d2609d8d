#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mavlix::host {

std::optional<std::string> env(const char* name);

/// A switch is on when its variable is present, whatever the value.
inline bool env_is_set(const char* name) { return env(name).has_value(); }

/// The variable as a port number, or `fallback` when it is missing or holds anything else.
std::uint16_t env_port(const char* name, std::uint16_t fallback);

}  // namespace mavlix::host
