#pragma once

#include "backend/api_client.h"
#include "base/wakeup.h"
#include "core/clip/clip_job.h"
#include "store/jobs/clip_queue.h"

#include <atomic>
#include <filesystem>

namespace mavlix::app {

/// The road from a saved clip to the backend, and to the clip's removal long after.
class ClipUploads {
public:
    ClipUploads(const Executor& strand, const std::filesystem::path& user_data_dir, const Logger& log);

    /// Opens "jobs.db". A failure is logged, and each later use tries again.
    Task<> open();

    /// Takes the upload record of a saved clip and returns at once. Usable from any thread.
    void queue(Json record, std::optional<core::PressId> press = std::nullopt);

    /// Keeps a press through a crash, until its clip is queued or `forget_press` is called. Fails, saying why.
    Task<Result<core::PressId>> store_press(std::string button, core::ClipRequest press);
    /// Oldest first; none when "jobs.db" cannot be read.
    Task<std::vector<core::StoredPress>> stored_presses();
    /// Returns at once.
    void forget_press(core::PressId press);
    /// Keeps with a stored press the footage merged for it. Returns at once.
    void keep_cut(core::PressId press, core::CutOutput cut);

    /// Waits until all that `queue` took is on disk.
    Task<> wait_until_stored();

    void start_worker(backend::ApiClient api);
    void start_retention(std::filesystem::path clip_dir);

private:
    Task<> store(Json record, std::optional<core::PressId> press);
    Task<> forget(core::PressId press);
    Task<> keep(core::PressId press, core::CutOutput cut);
    Task<> video_worker(backend::ApiClient api);
    Task<core::JobRow> claim_next();
    Task<> settle(const core::JobRow& job);

    const Executor strand_;
    const Logger log_;
    store::ClipQueue clips_;

    std::atomic<std::size_t> taken_ = 0;
    std::atomic<std::size_t> stored_ = 0;
    Wakeup clip_stored_;
};

}  // namespace mavlix::app
