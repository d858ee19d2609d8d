#pragma once

#include "base/clock.h"
#include "core/clip/footage_source.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mavlix::core {

enum class JobStatus { Pending, Processing, Failed, Done, Dead };

/// A row of "jobs.db": one clip on its way to the backend.
struct JobRow {
    std::int64_t id = 0;
    std::string clip_name;  ///< the file name, without its folder
    std::string payload;    ///< the upload record as JSON text
    JobStatus status = JobStatus::Pending;
    int attempts = 0;
    std::string last_error;
    WallTime updated_at;
    WallTime due_at;  ///< when it may be claimed, or claimed again

    bool waiting() const { return status != JobStatus::Done && status != JobStatus::Dead; }
};

/// A press that was answered, and is kept until its clip is queued or has failed, so that no crash loses it.
struct StoredPress {
    std::int64_t id = 0;
    std::string button;
    std::string time;  ///< by the club's clock, as the clip's name and record give it
    WallTime press;
    /// The footage merged for it before the stop, its files named without their folder, which is moved at the start.
    std::optional<CutOutput> cut;
};

/// No job is ever put off for longer.
inline constexpr auto longest_retry_delay = 30min;

struct UploadFailure {
    std::string reason;
    bool retryable;  ///< the fault lies with the line or the backend, and will pass
};

/// Whether an upload that ended with this HTTP status, or with none, is worth repeating without end.
bool is_retryable(std::optional<int> status);

/// The job after an attempt: done, failed until its next turn, or dead.
JobRow after_attempt(JobRow job, const std::optional<UploadFailure>& failure, WallTime now);

}  // namespace mavlix::core
