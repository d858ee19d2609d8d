#pragma once

#include "base/clock.h"

#include <filesystem>
#include <optional>

namespace mavlix::host {

/// When the file was last written, to the millisecond: clips are placed by it. Blocks.
std::optional<WallTime> last_written(const std::filesystem::path& file);

}  // namespace mavlix::host
