#pragma once

#include "base/task.h"
#include "core/ffmpeg_version.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mavlix::media {

/// Runs "-version". Fails when the program cannot run; gives no version when its answer names none.
Task<Result<std::optional<std::string>>> probe_ffmpeg_version(std::filesystem::path ffmpeg);

/// The ffmpeg that was `named`, whether it works or not; else the one in `program_dir` if it runs;
/// else the one on the search path.
Task<core::FfmpegInfo> select_ffmpeg(std::optional<std::string> named,
                                     std::optional<std::filesystem::path> program_dir);

}  // namespace mavlix::media
