#pragma once

#include "core/clip/footage_source.h"
#include "core/clip/placement.h"
#include "core/stream/segment_arrivals.h"
#include "media/clip/ffmpeg_step.h"

#include <functional>

namespace mavlix::media {

struct MergeRequest {
    std::filesystem::path hls_dir;
    std::filesystem::path merged_path;  ///< The merge's other files add a suffix to it, and do not outlast the merge.
    WallTime press;
    Duration wait_limit;  ///< For the recording to reach the window's end.

    /// Asked once the segments are joined: ffmpeg may take one that vanished for the end of its input.
    std::function<Result<>()> check_buffer;

    core::FootageSource footage;
    /// When each file of the court's stream came, if it has one: a live press's footage is placed by them.
    core::SharedArrivals arrivals;
};

/// Joins the segments that `core::decide_cut` chooses into one file, and measures it. A failure leaves no file behind.
Task<Result<core::MergedFootage>> merge_segments(const FfmpegRunner& ffmpeg, const MergeRequest& request);

/// Whether there was a file, and it is gone now.
Task<bool> remove_work_file(std::filesystem::path path);

}  // namespace mavlix::media
