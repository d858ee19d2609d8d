#pragma once

#include "core/jobs/job.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace mavlix::store {

struct JobStoreError {
    std::string text;
    bool damaged = false;  ///< the file is beyond use, as against locked, full or out of reach
};

template <class T = void>
using JobResult = std::expected<T, JobStoreError>;

/// The tables in "jobs.db": the uploads, and the presses that have no clip yet. Every call blocks, and a change that
/// returns would survive a power cut. At most one job waits for a clip of any one name.
class JobStore {
public:
    /// Creates or checks the file. Jobs that were left in processing become due at once, since only one station runs.
    static JobResult<JobStore> open(const std::filesystem::path& path);

    JobStore(JobStore&&) noexcept;
    JobStore& operator=(JobStore&&) noexcept;
    ~JobStore();

    /// The id of the new job; none when one already waits for that clip. The press that the clip was cut for is
    /// forgotten in the same transaction: were it kept beside the job, the next start would cut it again.
    JobResult<std::optional<std::int64_t>> insert(const std::string& clip_name, const std::string& payload,
                                                  WallTime now, std::optional<std::int64_t> press = std::nullopt);

    /// Of the jobs that are due, the one that has failed least, then the oldest.
    JobResult<std::optional<core::JobRow>> claim(WallTime now);

    /// Stores the outcome of an attempt. It goes by the clip's name: the ids start again in a rebuilt file.
    JobResult<> settle(const core::JobRow& job);

    JobResult<std::vector<core::JobRow>> list();
    JobResult<> remove(std::int64_t id);

    /// The id of the stored press; none when the store already holds as many as it takes.
    JobResult<std::optional<std::int64_t>> add_press(const std::string& button, const std::string& time,
                                                     WallTime pressed);
    /// Oldest first.
    JobResult<std::vector<core::StoredPress>> presses();
    JobResult<> forget_press(std::int64_t id);
    /// Keeps with the press the footage merged for it.
    JobResult<> keep_cut(std::int64_t press, const core::CutOutput& cut);

private:
    explicit JobStore(std::unique_ptr<SQLite::Database> database);

    std::unique_ptr<SQLite::Database> database_;
};

}  // namespace mavlix::store
