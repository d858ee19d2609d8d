#include "host/environment.h"

#include <cstdlib>

namespace mavlix::host {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}

}  // namespace mavlix::host
