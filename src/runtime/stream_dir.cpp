#include "runtime/stream_dir.h"

#include "host/files.h"

#include <fmt/core.h>

namespace mavlix::runtime {
namespace {

namespace fs = std::filesystem;

std::optional<WallTime> last_written(const fs::path& file) {
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return std::chrono::floor<Duration>(std::chrono::file_clock::to_sys(time));
}

bool is_footage(std::string_view name) {
    return name.ends_with(".ts") || name.ends_with(".m3u8") || name == "segments.txt" || name.starts_with("merged_");
}

bool is_segment(std::string_view name) { return name.ends_with(".ts") && !name.starts_with("merged"); }

}  // namespace

fs::path stream_dir(const fs::path& hls_root, std::uint16_t port) { return hls_root / fmt::format("stream-{}", port); }

void prepare_stream_dir(const fs::path& directory) {
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    for (const auto& entry : host::list_directory(directory))
        if (is_footage(entry.path().filename().string())) fs::remove(entry, ignored);
}

core::HlsScan scan_hls_dir(const fs::path& directory) {
    if (std::error_code error; !fs::is_directory(directory, error)) return std::nullopt;
    core::HlsScan::value_type times;
    for (const auto& entry : host::list_directory(directory))
        if (is_segment(entry.path().filename().string())) times.push_back(last_written(entry));
    return times;
}

std::optional<fs::path> newest_ts_file(const fs::path& directory) {
    std::optional<std::pair<std::optional<WallTime>, fs::path>> newest;
    for (const auto& entry : host::list_directory(directory))
        if (entry.path().extension() == ".ts") newest = std::max(newest, {{last_written(entry), entry.path()}});
    if (!newest) return std::nullopt;
    return newest->second;
}

}  // namespace mavlix::runtime
