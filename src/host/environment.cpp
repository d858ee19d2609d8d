#include "host/environment.h"

#include "base/text.h"

namespace mavlix::host {

std::uint16_t env_port(const char* name, std::uint16_t fallback) {
    return parse_integer<std::uint16_t>(env(name).value_or("")).value_or(fallback);
}

}  // namespace mavlix::host
