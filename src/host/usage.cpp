/*
 * Asks for the volume's figures through the overload that reports an error instead of throwing.
 */
#include "host/usage.h"

namespace mavlix::host {

std::optional<Capacity> disk_space(const std::filesystem::path& directory) {
    std::error_code error;
    const auto space = std::filesystem::space(directory, error);
    if (error) return std::nullopt;
    return Capacity{space.capacity, space.available};
}

}  // namespace mavlix::host
