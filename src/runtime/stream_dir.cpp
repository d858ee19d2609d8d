/*
 * Manages the folders that hold the rolling footage of each port, and rescues footage that stored
 * presses still need after a restart. `spare_buffers` renames such a folder from `stream-` to
 * `spared-`, which must happen before `prepare_stream_dir` clears the port's folder for a new
 * recorder. `spared_buffer` and `find_spared_cut` later find the renamed folders by port. The
 * folder names are the only record of this, so the two prefixes and the layout behind them must
 * agree across these functions.
 */
#include "runtime/stream_dir.h"

#include "core/clip/spared_footage.h"
#include "host/file_time.h"
#include "host/files.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix::runtime {
namespace {

namespace fs = std::filesystem;

// With the ending taken off, `a.ts.tmp` is judged as `a.ts` and so counts as footage too.
bool is_footage(std::string_view name) {
    // A recorder that is killed leaves the file that it was writing.
    if (constexpr std::string_view unfinished = ".tmp"; name.ends_with(unfinished))
        name.remove_suffix(unfinished.size());
    return name.ends_with(".ts") || name.ends_with(".m3u8") || name == "segments.txt" || name.starts_with("merged_");
}

constexpr std::string_view stream_prefix = "stream-";
constexpr std::string_view spared_prefix = "spared-";

// Takes the earliest and the latest write time of the segments as one span and tests each press
// against it. Segments without a known time are passed over; if none has one, the answer is no,
// and `holds` is not run on the empty span.
bool holds_footage_of_any(const fs::path& directory, std::span<const WallTime> presses) {
    const auto scan = scan_hls_dir(directory);
    if (!scan) return false;
    std::optional<core::WriteSpan> span;
    for (const auto& [name, written] : *scan) {
        if (!written) continue;
        span = span ? core::WriteSpan{std::min(span->first, *written), std::max(span->last, *written)}
                    : core::WriteSpan{*written, *written};
    }
    const auto holds = [&](WallTime press) { return core::holds_footage_of(*span, press); };
    return span && std::ranges::any_of(presses, holds);
}

}  // namespace

bool is_segment(std::string_view name) { return name.ends_with(".ts") && !name.starts_with("merged"); }

fs::path stream_dir(const fs::path& hls_root, std::uint16_t port) { return hls_root / fmt::format("stream-{}", port); }

// A stem protects every file whose name begins with it. Files that `is_footage` does not know are
// left alone as well.
void prepare_stream_dir(const fs::path& directory, std::span<const std::string> spared_stems) {
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    for (const auto& entry : host::list_directory(directory)) {
        const auto name = entry.path().filename().string();
        const auto begins_name = [&](const std::string& stem) { return name.starts_with(stem); };
        if (is_footage(name) && std::ranges::none_of(spared_stems, begins_name)) fs::remove(entry, ignored);
    }
}

// None means that there is no such folder; a folder without segments gives an empty list.
core::HlsScan scan_hls_dir(const fs::path& directory) {
    if (std::error_code error; !fs::is_directory(directory, error)) return std::nullopt;
    core::HlsScan::value_type files;
    for (const auto& entry : host::list_directory(directory))
        if (auto name = entry.path().filename().string(); is_segment(name))
            files.push_back({std::move(name), host::last_written(entry)});
    return files;
}

void spare_buffers(const fs::path& hls_root, std::span<const core::StoredPress> presses, WallTime now) {
    std::vector<WallTime> times;
    std::ranges::transform(presses, std::back_inserter(times), &core::StoredPress::press);
    // Compares by file name alone, because the stored path names the folder as it was before any
    // renaming.
    const auto holds_cut = [&](const fs::path& directory) {
        std::error_code unknown;
        return std::ranges::any_of(presses, [&](const core::StoredPress& press) {
            return press.cut && fs::exists(directory / press.cut->merged_path.filename(), unknown);
        });
    };
    // A `stream-` folder that no press needs stays where it is, for `prepare_stream_dir` to clear.
    // A `spared-` folder that is still needed keeps its name.
    for (const auto& entry : host::list_directory(hls_root)) {
        const auto name = entry.path().filename().string();
        const bool needed = holds_footage_of_any(entry.path(), times) || holds_cut(entry.path());
        std::error_code ignored;
        if (name.starts_with(spared_prefix) && !needed) fs::remove_all(entry.path(), ignored);
        if (!name.starts_with(stream_prefix) || !needed) continue;
        // The time keeps apart the buffers of two starts, each spared for presses of its own.
        const auto port = name.substr(stream_prefix.size());
        // For example, `stream-8554` spared at 1700000000000 ms becomes
        // `spared-8554-1700000000000`.
        fs::rename(entry.path(), hls_root / fmt::format("{}{}-{}", spared_prefix, port, unix_ms(now)), ignored);
    }
}

// The dash after the port keeps port 855 from matching the folders of port 8554.
std::optional<fs::path> spared_buffer(const fs::path& hls_root, std::uint16_t port, WallTime press) {
    const auto prefix = fmt::format("{}{}-", spared_prefix, port);
    const WallTime presses[]{press};
    std::optional<fs::path> newest;
    for (const auto& entry : host::list_directory(hls_root)) {
        const auto name = entry.path().filename().string();
        // Equal lengths, since the times of one century have as many digits: the greatest name is the newest.
        if (name.starts_with(prefix) && (!newest || name > newest->filename().string()) &&
            holds_footage_of_any(entry.path(), presses))
            newest = entry.path();
    }
    return newest;
}

// Returns a copy of the kept cut with its paths pointed into the spared folder, since the old ones
// name the folder from before the renaming.
std::optional<core::CutOutput> find_spared_cut(const fs::path& hls_root, std::uint16_t port,
                                               const core::CutOutput& kept) {
    const auto prefix = fmt::format("{}{}-", spared_prefix, port);
    for (const auto& entry : host::list_directory(hls_root)) {
        std::error_code unknown;
        const auto merged = entry.path() / kept.merged_path.filename();
        if (!entry.path().filename().string().starts_with(prefix) || !fs::exists(merged, unknown)) continue;
        auto found = kept;
        found.merged_path = merged;
        // Without its commentary the clip is still worth having.
        if (kept.commentary_path) {
            found.commentary_path = entry.path() / kept.commentary_path->filename();
            if (!fs::exists(*found.commentary_path, unknown)) found.commentary_path.reset();
        }
        return found;
    }
    return std::nullopt;
}

// Pairs compare by time first and then by path. A file whose time is unknown ranks below any that
// has one, so it is chosen only when no file has a time.
std::optional<fs::path> newest_ts_file(const fs::path& directory) {
    std::optional<std::pair<std::optional<WallTime>, fs::path>> newest;
    for (const auto& entry : host::list_directory(directory))
        if (entry.path().extension() == ".ts") newest = std::max(newest, {{host::last_written(entry), entry.path()}});
    if (!newest) return std::nullopt;
    return newest->second;
}

}  // namespace mavlix::runtime
