#include "host/file_time.h"

namespace mavlix::host {

std::optional<WallTime> last_written(const std::filesystem::path& file) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    return std::chrono::floor<Duration>(std::chrono::file_clock::to_sys(time));
}

}  // namespace mavlix::host
