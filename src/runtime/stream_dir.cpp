#include "runtime/stream_dir.h"

#include "host/file_time.h"
#include "host/files.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix::runtime {
namespace {

namespace fs = std::filesystem;

bool is_footage(std::string_view name) {
    // A recorder that is killed leaves the file that it was writing.
    if (constexpr std::string_view unfinished = ".tmp"; name.ends_with(unfinished))
        name.remove_suffix(unfinished.size());
    return name.ends_with(".ts") || name.ends_with(".m3u8") || name == "segments.txt" || name.starts_with("merged_");
}

bool is_segment(std::string_view name) { return name.ends_with(".ts") && !name.starts_with("merged"); }

}  // namespace

fs::path stream_dir(const fs::path& hls_root, std::uint16_t port) { return hls_root / fmt::format("stream-{}", port); }

void prepare_stream_dir(const fs::path& directory, std::span<const std::string> spared_stems) {
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    for (const auto& entry : host::list_directory(directory)) {
        const auto name = entry.path().filename().string();
        const auto begins_name = [&](const std::string& stem) { return name.starts_with(stem); };
        if (is_footage(name) && std::ranges::none_of(spared_stems, begins_name)) fs::remove(entry, ignored);
    }
}

core::HlsScan scan_hls_dir(const fs::path& directory) {
    if (std::error_code error; !fs::is_directory(directory, error)) return std::nullopt;
    core::HlsScan::value_type times;
    for (const auto& entry : host::list_directory(directory))
        if (is_segment(entry.path().filename().string())) times.push_back(host::last_written(entry));
    return times;
}

std::optional<fs::path> newest_ts_file(const fs::path& directory) {
    std::optional<std::pair<std::optional<WallTime>, fs::path>> newest;
    for (const auto& entry : host::list_directory(directory))
        if (entry.path().extension() == ".ts") newest = std::max(newest, {{host::last_written(entry), entry.path()}});
    if (!newest) return std::nullopt;
    return newest->second;
}

}  // namespace mavlix::runtime
