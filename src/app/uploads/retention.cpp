#include "app/uploads/retention.h"

#include "host/file_time.h"
#include "host/files.h"

#include <set>

namespace mavlix::app {
namespace {

namespace fs = std::filesystem;

constexpr auto sweep_period = 1h;
constexpr std::chrono::days keep_uploaded{7};
constexpr std::chrono::days keep_undelivered{30};  // the only copy: time for somebody to fetch it by hand

bool has_expired(const core::JobRow& job, WallTime now) {
    const auto keep = job.status == core::JobStatus::Done ? keep_uploaded : keep_undelivered;
    return !job.waiting() && now - job.updated_at >= keep;
}

bool is_old(const fs::path& file, WallTime now) {
    const auto written = host::last_written(file);
    return written && now - *written >= keep_undelivered;
}

}  // namespace

void sweep_clips(store::ClipQueue& queue, const fs::path& clip_dir, const Logger& log, WallTime now) {
    const auto jobs = queue.list();
    if (!jobs) return log.warn("[Retention] cannot read jobs.db, so nothing is removed: {}", jobs.error());

    // A name comes twice when the clocks go back in autumn, and then the job that keeps it longer decides.
    std::set<std::string> expired, kept;
    for (const auto& job : *jobs) (has_expired(job, now) ? expired : kept).insert(job.clip_name);

    std::size_t removed = 0;
    for (const auto& file : host::walk_files(clip_dir)) {
        const auto name = file.filename().string();
        if (file.extension() != ".mp4" || kept.contains(name)) continue;
        if (!expired.contains(name) && !is_old(file, now)) continue;

        if (std::error_code error; fs::remove(file, error)) {
            ++removed;
        } else if (error) {
            log.warn("[Retention] cannot remove {}: {}", name, error.message());
            kept.insert(name);
        }
    }
    if (removed > 0) log.info("[Retention] removed {} old clip(s)", removed);

    for (const auto& job : *jobs) {
        if (kept.contains(job.clip_name)) continue;
        if (const auto gone = queue.remove(job.id); !gone)
            return log.warn("[Retention] cannot remove job {}: {}", job.id, gone.error());
    }
}

Task<> sweep_task(store::ClipQueue& queue, fs::path clip_dir, Logger log) {
    for (;;) {
        co_await blocking([&] { sweep_clips(queue, clip_dir, log, wall_now()); });
        co_await sleep_for(sweep_period);
    }
}

}  // namespace mavlix::app
