#pragma once

#include "core/argv/arguments.h"
#include "core/clip/footage.h"
#include "media/children/child_proc.h"

#include <filesystem>

namespace mavlix::media {

/// How a short ffmpeg run ended.
struct StepOutcome {
    std::optional<ExitInfo> exit;  ///< None when it was killed for running too long.
    std::vector<std::string> stderr_lines;
};

/// Runs ffmpeg commands whose only results are their exit, their error output and the files that they write.
class FfmpegRunner {
public:
    explicit FfmpegRunner(std::filesystem::path ffmpeg, ProcTracker tracker = {})
        : ffmpeg_{std::move(ffmpeg)}, tracker_{std::move(tracker)} {}

    /// Fails only when there is no exit to report: ffmpeg did not start, or was lost.
    Task<Result<StepOutcome>> run_to_end(core::argv::Arguments args, Duration limit) const;

    /// Succeeds on exit code 0. The error for a run over its limit begins with "timed out"; that of a failed run ends
    /// with the last lines in which ffmpeg says what went wrong.
    Task<Result<>> run_ffmpeg(core::argv::Arguments args, Duration limit) const;

    Task<core::AudioAnswer> probe_audio(std::filesystem::path file) const;

private:
    std::filesystem::path ffmpeg_;
    ProcTracker tracker_;
};

/// "Some(1)", or "None" for a process that was killed: the form that support searches the logs for.
std::string exit_code_text(std::optional<int> code);

}  // namespace mavlix::media
