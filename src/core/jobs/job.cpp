/*
 * Decides what becomes of an upload job after an attempt. It changes only its own copy of the row,
 * which the caller gets back.
 */
#include "core/jobs/job.h"

#include <algorithm>
#include <array>

namespace mavlix::core {
namespace {

constexpr int attempts_until_dead = 8;
constexpr std::array retry_delays{0min, 1min, 2min, 5min, 15min, longest_retry_delay};

Duration retry_delay(int attempts) {
    // Attempt 1 gives no wait, attempt 2 a minute, and attempt 6 and later the longest.
    return retry_delays[static_cast<std::size_t>(std::clamp<int>(attempts, 1, retry_delays.size()) - 1)];
}

}  // namespace

bool is_retryable(std::optional<int> status) {
    constexpr int request_timeout = 408;
    constexpr int too_many_requests = 429;
    return !status || *status >= 500 || *status == request_timeout || *status == too_many_requests;
}

JobRow after_attempt(JobRow job, const std::optional<UploadFailure>& failure, WallTime now) {
    job.updated_at = now;
    if (!failure) {
        job.status = JobStatus::Done;
        return job;
    }
    // A retryable failure never counts past 7, so it can't kill the job. A permanent one can reach
    // 8, and does so at once after 7 retryable ones.
    job.attempts = std::min(job.attempts + 1, failure->retryable ? attempts_until_dead - 1 : attempts_until_dead);
    job.status = job.attempts == attempts_until_dead ? JobStatus::Dead : JobStatus::Failed;
    job.last_error = failure->reason;
    job.due_at = now + retry_delay(job.attempts);
    return job;
}

}  // namespace mavlix::core
