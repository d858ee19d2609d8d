#pragma once

#include "base/clock.h"
#include "core/clip/footage_source.h"
#include "core/jobs/job.h"
#include "core/stream/events.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// The folder of a court's rolling buffer. All but `stream_dir` block, and none reports a failure.
namespace mavlix::runtime {

std::filesystem::path stream_dir(const std::filesystem::path& hls_root, std::uint16_t port);

/// Makes the folder and removes the footage of earlier streams from it, but for the work files of clips under way.
void prepare_stream_dir(const std::filesystem::path& directory, std::span<const std::string> spared_stems);

/// Whether a file of the folder is one of the recorder's segments.
bool is_segment(std::string_view name);

core::HlsScan scan_hls_dir(const std::filesystem::path& directory);

/// Before any stream starts: moves each court's buffer that holds footage of a stored press, or the file merged for
/// one, out of the way of the new recorder, and removes the buffers spared earlier that no stored press needs any more.
void spare_buffers(const std::filesystem::path& hls_root, std::span<const core::StoredPress> presses, WallTime now);

/// The newest buffer of the port that was spared with footage of the press.
std::optional<std::filesystem::path> spared_buffer(const std::filesystem::path& hls_root, std::uint16_t port,
                                                   WallTime press);

/// The cut of a press from before the start, in the buffer of the port that was spared with its merged file.
std::optional<core::CutOutput> find_spared_cut(const std::filesystem::path& hls_root, std::uint16_t port,
                                               const core::CutOutput& kept);

/// The MPEG-TS file that was written last.
std::optional<std::filesystem::path> newest_ts_file(const std::filesystem::path& directory);

}  // namespace mavlix::runtime
