/*
 * Keeps upload jobs and presses in one SQLite file, and turns the library's exceptions into
 * JobStoreError values. The public operations run their work inside guarded, so callers get a
 * result that also tells damage from other failures. Opening sets up the journal, checks the file,
 * brings the schema up to date and frees interrupted jobs before a store is handed out. A job then
 * goes from insert to claim to settle, and can be claimed again until it is settled as done or
 * dead. A press stays from add_press until insert or forget_press deletes it.
 */
#include "store/jobs/job_store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace mavlix::store {
namespace {

using core::JobRow;
using core::JobStatus;

// SQLite's busy timeout: a statement that meets another connection's lock waits up to 2000 ms,
// then fails with an error that guarded does not count as damage.
constexpr int lock_wait_ms = 2000;
// The new turn of a claimed job, so that an attempt which is not settled frees the job by itself:
// claimed at 12:00, it is due again at 12:20. Keep this no longer than core::longest_retry_delay,
// or claim would take the turn for one set by a wrong clock and hand the job out again at once.
constexpr auto claim_lifetime = 20min;

/// Entry n takes the file from schema version n to n + 1. Add to the list; never change an entry that has shipped.
constexpr std::array migrations{R"(
    CREATE TABLE jobs (
        id         INTEGER PRIMARY KEY AUTOINCREMENT,
        type       TEXT NOT NULL,
        clip_name  TEXT NOT NULL,
        payload    TEXT NOT NULL,
        status     TEXT NOT NULL DEFAULT 'pending',
        attempts   INTEGER NOT NULL DEFAULT 0,
        last_error TEXT NOT NULL DEFAULT '',
        created_at INTEGER NOT NULL,
        updated_at INTEGER NOT NULL,
        due_at     INTEGER NOT NULL
    );
    CREATE UNIQUE INDEX jobs_waiting ON jobs (clip_name) WHERE status NOT IN ('done', 'dead');
)",
                                R"(
    CREATE TABLE presses (
        id         INTEGER PRIMARY KEY AUTOINCREMENT,
        button     TEXT NOT NULL,
        time_text  TEXT NOT NULL,
        pressed_at INTEGER NOT NULL
    );
)",
                                R"(
    ALTER TABLE presses ADD COLUMN merged_file TEXT;
    ALTER TABLE presses ADD COLUMN commentary_file TEXT;
    ALTER TABLE presses ADD COLUMN cut_start_ms INTEGER;
    ALTER TABLE presses ADD COLUMN cut_duration_ms INTEGER;
    ALTER TABLE presses ADD COLUMN footage_audio INTEGER;
)"};

// Presses are fed from the network: a flood must not fill the disk, nor the next start with cuts.
constexpr int most_presses = 1000;

/// In the order of `JobStatus`.
constexpr std::array<std::string_view, 5> status_names{"pending", "processing", "failed", "done", "dead"};

std::string name_of(JobStatus status) { return std::string{status_names.at(static_cast<std::size_t>(status))}; }

// The position in status_names is the enum's value, so "failed", at index 2, gives the third
// status. An unknown name reads as Pending instead of failing the row.
JobStatus status_named(std::string_view name) {
    const auto found = std::ranges::find(status_names, name);
    return found == status_names.end() ? JobStatus::Pending : static_cast<JobStatus>(found - status_names.begin());
}

// Binds the values in order from the first parameter on and returns the number of rows changed, by
// which insert and add_press tell whether a row was added.
template <class... Values>
int execute(SQLite::Database& database, const char* sql, const Values&... values) {
    SQLite::Statement statement{database, sql};
    SQLite::bind(statement, values...);
    return statement.exec();
}

// The query must stand on a row. Columns are found by name, so a migration that adds some to the
// table does not disturb this.
JobRow read_row(const SQLite::Statement& query) {
    return {.id = query.getColumn("id").getInt64(),
            .clip_name = query.getColumn("clip_name").getString(),
            .payload = query.getColumn("payload").getString(),
            .status = status_named(query.getColumn("status").getString()),
            .attempts = query.getColumn("attempts").getInt(),
            .last_error = query.getColumn("last_error").getString(),
            .updated_at = from_unix_ms(query.getColumn("updated_at").getInt64()),
            .due_at = from_unix_ms(query.getColumn("due_at").getInt64())};
}

/// What a press keeps of its merged footage, if it has been merged. The files are named without their folder.
std::optional<core::CutOutput> read_cut(const SQLite::Statement& query) {
    // A null here means that no cut was kept, so the other columns are not looked at.
    const auto merged = query.getColumn("merged_file");
    if (merged.isNull()) return std::nullopt;
    const auto commentary = query.getColumn("commentary_file");
    // Keeps the cast within 0 to 2 whatever the file holds: a stored 7 reads as 2, and a null,
    // which SQLite converts to 0, stays 0.
    const auto audio = std::clamp(query.getColumn("footage_audio").getInt(), 0, 2);
    return core::CutOutput{
        .merged_path = merged.getString(),
        .commentary_path =
            commentary.isNull() ? std::nullopt : std::optional<std::filesystem::path>{commentary.getString()},
        .cut = {Duration{query.getColumn("cut_start_ms").getInt64()},
                Duration{query.getColumn("cut_duration_ms").getInt64()}},
        .footage_audio = static_cast<core::AudioAnswer>(audio),
    };
}

/// Where the library's exceptions stop.
template <class Work>
JobResult<std::invoke_result_t<Work>> guarded(Work work) {
    // Other exceptions, such as a failed allocation, pass through to the caller. A transaction
    // begun inside the work is rolled back by its destructor before the handler runs.
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>)
            return work(), JobResult<>{};
        else
            return work();
    } catch (const SQLite::Exception& error) {
        const bool damaged = error.getErrorCode() == SQLITE_CORRUPT || error.getErrorCode() == SQLITE_NOTADB;
        return std::unexpected{JobStoreError{error.what(), damaged}};
    }
}

// Stops at the first problem found. The thrown code makes guarded report the file as damaged, just
// as when SQLite itself meets corruption.
void check_integrity(SQLite::Database& database) {
    if (database.execAndGet("PRAGMA integrity_check(1)").getString() != "ok")
        throw SQLite::Exception{"the integrity check failed", SQLITE_CORRUPT};
}

void migrate(SQLite::Database& database) {
    const std::size_t version = database.execAndGet("PRAGMA user_version").getUInt();
    // No SQLite code is given, so a file from a newer program counts as failed but not as damaged.
    if (version > migrations.size())
        throw SQLite::Exception{fmt::format("its schema version {} is newer than this program", version)};
    // Each step commits together with its version number, so an interrupted upgrade resumes at the
    // step that was not finished. A new file has version 0 and runs all three entries; one at
    // version 1 runs entries 1 and 2 and ends at 3.
    for (auto next = version; next < migrations.size(); ++next) {
        SQLite::Transaction transaction{database, SQLite::TransactionBehavior::IMMEDIATE};
        database.exec(migrations.at(next));
        database.exec(fmt::format("PRAGMA user_version = {}", next + 1));
        transaction.commit();
    }
}

}  // namespace

JobStore::JobStore(std::unique_ptr<SQLite::Database> database) : database_{std::move(database)} {}
// Defaulted here and not in the header, where SQLite::Database is only declared: unique_ptr needs
// the complete type to delete it.
JobStore::JobStore(JobStore&&) noexcept = default;
JobStore& JobStore::operator=(JobStore&&) noexcept = default;
JobStore::~JobStore() = default;

JobResult<JobStore> JobStore::open(const std::filesystem::path& path) {
    return guarded([&] {
        const int mode = SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE;
        auto database = std::make_unique<SQLite::Database>(path.string(), mode, lock_wait_ms);
        // In WAL mode, FULL syncs the log at each commit; with NORMAL, a power cut could undo
        // commits already reported as stored.
        database->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
        // Comes before migrate, so that the schema of a damaged file is not altered.
        check_integrity(*database);
        migrate(*database);
        // Without this, a job interrupted by a kill would wait out the rest of its claim_lifetime.
        // Its attempts stay as they were, so the kill does not count as a failure.
        database->exec("UPDATE jobs SET status = 'pending', due_at = 0 WHERE status = 'processing'");
        return JobStore{std::move(database)};
    });
}

JobResult<std::optional<std::int64_t>> JobStore::insert(const std::string& clip_name, const std::string& payload,
                                                        WallTime now, std::optional<std::int64_t> press) {
    return guarded([&] {
        SQLite::Transaction transaction{*database_, SQLite::TransactionBehavior::IMMEDIATE};
        // The partial index jobs_waiting makes a second waiting row for the clip a conflict, which
        // is ignored and gives 0. A clip whose earlier job is done or dead gets a new row. A
        // due_at of 0 makes the job due at once.
        const int added =
            execute(*database_,
                    "INSERT OR IGNORE INTO jobs (type, clip_name, payload, created_at, updated_at, due_at)"
                    " VALUES ('VIDEO', ?1, ?2, ?3, ?3, 0)",
                    clip_name, payload, unix_ms(now));
        // Means something only if a row was added; otherwise it is the id of some earlier insert,
        // which is why the return value depends on added.
        const auto id = database_->getLastInsertRowid();
        // Runs even when the insert was ignored, since a job for the clip is already waiting then.
        if (press) execute(*database_, "DELETE FROM presses WHERE id = ?", *press);
        transaction.commit();
        return added > 0 ? std::optional{id} : std::nullopt;
    });
}

JobResult<std::optional<JobRow>> JobStore::claim(WallTime now) {
    return guarded([&]() -> std::optional<JobRow> {
        // Takes the write lock before the SELECT, so that no other connection can claim the same
        // row between the read and the update.
        SQLite::Transaction transaction{*database_, SQLite::TransactionBehavior::IMMEDIATE};
        // A turn further off than any delay was set before the clock was put back.
        SQLite::Statement query{*database_,
                                "SELECT * FROM jobs WHERE status NOT IN ('done', 'dead') AND type = 'VIDEO'"
                                " AND (due_at <= ? OR due_at > ?) ORDER BY attempts, id LIMIT 1"};
        // Rows in processing match too once their claim has run out. Of two due jobs, id 7 with no
        // attempts goes before id 3 with two.
        SQLite::bind(query, unix_ms(now), unix_ms(now + core::longest_retry_delay));
        // Leaving without a commit rolls back, which loses nothing as no row was changed.
        if (!query.executeStep()) return std::nullopt;
        auto job = read_row(query);
        query.reset();

        execute(*database_, "UPDATE jobs SET status = 'processing', updated_at = ?, due_at = ? WHERE id = ?",
                unix_ms(now), unix_ms(now + claim_lifetime), job.id);
        transaction.commit();
        // Only the status is brought up to date: updated_at and due_at still hold their values
        // from before the claim, so set both before passing the job to settle, which stores them.
        job.status = JobStatus::Processing;
        return job;
    });
}

JobResult<> JobStore::settle(const JobRow& job) {
    return guarded([&] {
        // The index allows one waiting row for each name, so this changes one row at most. A job
        // already done or dead is not reopened, and finding no row still counts as success.
        execute(*database_,
                "UPDATE jobs SET status = ?, attempts = ?, last_error = ?, updated_at = ?, due_at = ?"
                " WHERE clip_name = ? AND status NOT IN ('done', 'dead')",
                name_of(job.status), job.attempts, job.last_error, unix_ms(job.updated_at), unix_ms(job.due_at),
                job.clip_name);
    });
}

JobResult<std::vector<JobRow>> JobStore::list() {
    return guarded([&] {
        std::vector<JobRow> jobs;
        for (SQLite::Statement query{*database_, "SELECT * FROM jobs ORDER BY id"}; query.executeStep();)
            jobs.push_back(read_row(query));
        return jobs;
    });
}

JobResult<std::optional<std::int64_t>> JobStore::add_press(const std::string& button, const std::string& time,
                                                           WallTime pressed) {
    return guarded([&] {
        // Count and insert are one statement, so nothing can slip in between them. With 999
        // presses held the new one is stored; with 1000 the SELECT yields no row and the caller
        // gets none.
        const int added = execute(*database_,
                                  "INSERT INTO presses (button, time_text, pressed_at) SELECT ?1, ?2, ?3"
                                  " WHERE (SELECT count(*) FROM presses) < ?4",
                                  button, time, unix_ms(pressed), most_presses);
        return added > 0 ? std::optional{database_->getLastInsertRowid()} : std::nullopt;
    });
}

JobResult<std::vector<core::StoredPress>> JobStore::presses() {
    return guarded([&] {
        std::vector<core::StoredPress> presses;
        for (SQLite::Statement query{*database_, "SELECT * FROM presses ORDER BY id"}; query.executeStep();)
            presses.push_back({.id = query.getColumn("id").getInt64(),
                               .button = query.getColumn("button").getString(),
                               .time = query.getColumn("time_text").getString(),
                               .press = from_unix_ms(query.getColumn("pressed_at").getInt64()),
                               .cut = read_cut(query)});
        return presses;
    });
}

JobResult<> JobStore::keep_cut(std::int64_t press, const core::CutOutput& cut) {
    return guarded([&] {
        // Only file names are stored, so "cuts/a.mp4" becomes "a.mp4", and whoever reads the press
        // must add the folder again.
        const auto commentary =
            cut.commentary_path ? std::optional{cut.commentary_path->filename().string()} : std::nullopt;
        SQLite::Statement statement{*database_,
                                    "UPDATE presses SET merged_file = ?, commentary_file = ?, cut_start_ms = ?,"
                                    " cut_duration_ms = ?, footage_audio = ? WHERE id = ?"};
        SQLite::bind(statement, cut.merged_path.filename().string());
        // Left unbound, the parameter is NULL, which read_cut turns back into no commentary.
        if (commentary) statement.bind(2, *commentary);
        statement.bind(3, static_cast<std::int64_t>(cut.cut.start.count()));
        statement.bind(4, static_cast<std::int64_t>(cut.cut.duration.count()));
        statement.bind(5, static_cast<int>(cut.footage_audio));
        statement.bind(6, press);
        statement.exec();
    });
}

JobResult<> JobStore::forget_press(std::int64_t id) {
    // Deleting an id that is not there succeeds, so a repeated call does no harm.
    return guarded([&] { execute(*database_, "DELETE FROM presses WHERE id = ?", id); });
}

JobResult<> JobStore::remove(std::int64_t id) {
    // Goes by id alone, whatever the status, so a job in processing is deleted as well.
    return guarded([&] { execute(*database_, "DELETE FROM jobs WHERE id = ?", id); });
}

}  // namespace mavlix::store
