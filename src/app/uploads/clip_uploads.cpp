#include "app/uploads/clip_uploads.h"

#include "app/uploads/retention.h"
#include "backend/video_upload.h"

namespace mavlix::app {
namespace {

using core::JobRow;
using core::JobStatus;

// How soon a retry that falls due, or a store that works again, is noticed. A new clip does not wait for it.
constexpr auto poll_period = 5s;

/// A file that cannot be examined, as on a disk that is away, may yet come back.
bool is_gone(const std::filesystem::path& file) {
    std::error_code error;
    return !std::filesystem::exists(file, error) && !error;
}

Task<std::optional<core::UploadFailure>> attempt_upload(const backend::ApiClient& api, const JobRow& job) {
    const Json record = parse_json(job.payload).value_or(Json());
    const std::filesystem::path clip = json_field_text(record, "file");

    const auto answer = co_await backend::upload_video(api, record);
    if (answer) co_return std::nullopt;
    if (co_await blocking([&] { return is_gone(clip); }))
        co_return core::UploadFailure{.reason = "the clip file is missing", .retryable = false};
    co_return core::UploadFailure{answer.error().text, core::is_retryable(answer.error().status)};
}

void log_outcome(const Logger& log, const JobRow& job) {
    if (job.status == JobStatus::Done)
        log.info("[VideoWorker] uploaded {} (job {})", job.clip_name, job.id);
    else if (job.status == JobStatus::Dead)
        log.error("[VideoWorker] giving up on {} (job {}): {}", job.clip_name, job.id, job.last_error);
    else
        log.warn("[VideoWorker] could not upload {} (job {}, attempt {}), next try in {} min: {}", job.clip_name,
                 job.id, job.attempts, (job.due_at - job.updated_at) / 1min, job.last_error);
}

}  // namespace

ClipUploads::ClipUploads(const Executor& strand, const std::filesystem::path& user_data_dir, const Logger& log)
    : strand_{strand}, log_{log}, clips_{user_data_dir, log} {}

Task<> ClipUploads::open() {
    co_await blocking([this] { clips_.open(); });
}

void ClipUploads::queue(Json record, std::optional<core::PressId> press) {
    ++taken_;
    spawn(strand_, "queue-clip", store(std::move(record), press));
}

Task<> ClipUploads::store(Json record, std::optional<core::PressId> press) {
    co_await blocking([&] { clips_.add(record, press); });
    ++stored_;
    clip_stored_.notify();
}

Task<Result<core::PressId>> ClipUploads::store_press(std::string button, core::ClipRequest press) {
    co_return co_await blocking([&] { return clips_.store_press(button, press.time, press.press); });
}

Task<std::vector<core::StoredPress>> ClipUploads::stored_presses() {
    auto presses = co_await blocking([this] { return clips_.stored_presses(); });
    if (!presses) log_.error("[Jobs] cannot read the presses that wait for their clips: {}", presses.error());
    co_return std::move(presses).value_or(std::vector<core::StoredPress>{});
}

void ClipUploads::forget_press(core::PressId press) { spawn(strand_, "forget-press", forget(press)); }

Task<> ClipUploads::forget(core::PressId press) {
    co_await blocking([&] { clips_.forget_press(press); });
}

void ClipUploads::keep_cut(core::PressId press, core::CutOutput cut) {
    spawn(strand_, "keep-cut", keep(press, std::move(cut)));
}

Task<> ClipUploads::keep(core::PressId press, core::CutOutput cut) {
    co_await blocking([&] { clips_.keep_cut(press, cut); });
}

Task<> ClipUploads::wait_until_stored() {
    co_await clip_stored_.wait_until([this] { return stored_ == taken_; });
}

void ClipUploads::start_worker(backend::ApiClient api) { spawn(strand_, "video-worker", video_worker(std::move(api))); }

void ClipUploads::start_retention(std::filesystem::path clip_dir) {
    spawn(strand_, "retention", sweep_task(clips_, std::move(clip_dir), log_));
}

// One at a time: on a club's slow line, clips sent side by side would all arrive late.
Task<> ClipUploads::video_worker(backend::ApiClient api) {
    for (;;) {
        auto job = co_await claim_next();
        const auto failure = co_await attempt_upload(api, job);
        job = core::after_attempt(std::move(job), failure, wall_now());
        co_await settle(job);
        log_outcome(log_, job);
    }
}

Task<JobRow> ClipUploads::claim_next() {
    for (bool reported = false;;) {
        const std::size_t stored_before = stored_;
        auto claimed = co_await blocking([this] { return clips_.claim(wall_now()); });
        if (claimed && *claimed) co_return std::move(**claimed);
        if (!claimed && !reported) log_.error("[VideoWorker] cannot read the queue, trying on: {}", claimed.error());
        reported = !claimed;
        co_await clip_stored_.wait_until([&] { return stored_ != stored_before; }, monotonic_now() + poll_period);
    }
}

// Insists, because an upload that is not on record would be made again.
Task<> ClipUploads::settle(const JobRow& job) {
    for (bool reported = false;; reported = true) {
        const auto settled = co_await blocking([&] { return clips_.settle(job); });
        if (settled) co_return;
        if (!reported) log_.error("[VideoWorker] cannot update job {}, trying on: {}", job.id, settled.error());
        co_await sleep_for(poll_period);
    }
}

}  // namespace mavlix::app
