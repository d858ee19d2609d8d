#pragma once

#include "base/json.h"
#include "base/logger.h"
#include "base/result.h"
#include "store/jobs/job_store.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mavlix::store {

/// The clips that wait for upload, kept through a kill, a full disk, and a "jobs.db" that is locked or damaged.
///
/// Beside its row, each waiting clip has a ticket: its upload record, and the press that it was cut for, in a small
/// file of its own, written before the row and removed before the row is closed. Whenever "jobs.db" is opened, every
/// ticket gets a row if it has none, and its press is forgotten with that. Every call blocks and is safe on any thread;
/// each opens the file if that has not yet succeeded.
class ClipQueue {
public:
    ClipQueue(const std::filesystem::path& user_data_dir, Logger log);

    /// Opens the file now, so that the log tells at start-up what is amiss with it.
    void open();

    /// Takes a clip's upload record. What cannot be stored now is logged, and stored by a later call. The press that
    /// the clip was cut for is forgotten as its row is stored, so that either the press or the job remains.
    void add(const Json& record, std::optional<std::int64_t> press = std::nullopt);

    /// Keeps a press until its clip is added or `forget_press` is called. Fails, saying why, when it is not stored.
    Result<std::int64_t> store_press(const std::string& button, const std::string& time, WallTime pressed);
    /// Those that wait for their clips; one that was forgotten is not among them, and its row goes now.
    Result<std::vector<core::StoredPress>> stored_presses();
    /// Where the row cannot be removed, as on a full disk, a mark beside the file, an empty file that such a disk
    /// still takes, keeps the press from being taken up again at the next start and reported twice.
    void forget_press(std::int64_t press);
    /// Keeps with a press the footage merged for it. A failure is logged: the press is then cut again after a crash.
    void keep_cut(std::int64_t press, const core::CutOutput& cut);

    Result<std::optional<core::JobRow>> claim(WallTime now);
    Result<> settle(const core::JobRow& job);

    /// All jobs, oldest first, those that still lack their row included.
    Result<std::vector<core::JobRow>> list();

    Result<> remove(std::int64_t id);

private:
    template <class T, class Work>
    Result<T> with_store(Work work);

    Result<> ensure_open();
    void move_damaged_file_aside() const;
    Result<> insert_backlog();
    Failure note(const JobStoreError& error);

    /// A clip that may have no row yet.
    struct Waiting {
        std::string payload;
        std::optional<std::int64_t> press;
    };

    std::filesystem::path ticket_path(const std::string& clip_name) const;
    std::filesystem::path forgotten_path(std::int64_t press) const;
    bool write_ticket(const std::string& clip_name, const Waiting& clip) const;
    void read_tickets();

    const std::filesystem::path database_path_;
    const std::filesystem::path ticket_dir_;
    const std::filesystem::path forgotten_dir_;  ///< a file for each press whose row could not be removed
    const Logger log_;

    std::mutex mutex_;
    std::optional<JobStore> store_;
    std::string last_open_error_;
    std::map<std::string, Waiting> backlog_;  ///< by clip name
};

}  // namespace mavlix::store
