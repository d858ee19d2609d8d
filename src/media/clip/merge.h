#pragma once

#include "core/clip/arrival_clock.h"
#include "core/clip/placement.h"
#include "media/clip/ffmpeg_step.h"

#include <functional>

namespace mavlix::media {

struct MergeRequest {
    std::filesystem::path hls_dir;
    std::filesystem::path merged_path;  ///< The merge's other files add a suffix to it, and do not outlast the merge.
    WallTime window_end;
    Duration wait_limit;  ///< For the recording to reach `window_end`.

    /// Asked once the segments are joined: ffmpeg may take one that vanished for the end of its input.
    std::function<Result<>()> check_buffer;

    /// Places the footage by when it came. Without it, as for a press of an earlier run, the files' times place it.
    std::optional<core::ArrivalClock> arrival_clock;
};

/// Joins the segments of a clip's window into one file, and measures it. A failure leaves no file behind.
Task<Result<core::MergedFootage>> merge_segments(const FfmpegRunner& ffmpeg, const MergeRequest& request);

/// Whether there was a file, and it is gone now.
Task<bool> remove_work_file(std::filesystem::path path);

}  // namespace mavlix::media
