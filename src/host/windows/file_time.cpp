#include "host/file_time.h"

#include "host/windows/win32.h"

namespace mavlix::host {

// The standard library asks the C runtime, which knows only whole seconds.
std::optional<WallTime> last_written(const std::filesystem::path& file) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    constexpr std::chrono::sys_days first_tick = std::chrono::January / 1 / 1601;

    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &facts)) return std::nullopt;
    const auto& written = facts.ftLastWriteTime;
    const Ticks ticks{std::int64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime};
    return first_tick + std::chrono::floor<Duration>(ticks);
}

}  // namespace mavlix::host
