#pragma once

#include "base/task.h"
#include "store/jobs/clip_queue.h"

#include <filesystem>

namespace mavlix::app {

/// Removes clips, with their jobs, 7 days after their upload, and 30 days after they were given up or, having no job,
/// written. It never removes a clip that waits, nor any when the queue cannot be read. Blocks.
void sweep_clips(store::ClipQueue& queue, const std::filesystem::path& clip_dir, const Logger& log, WallTime now);

/// Sweeps now and every hour.
Task<> sweep_task(store::ClipQueue& queue, std::filesystem::path clip_dir, Logger log);

}  // namespace mavlix::app
