/*
 * Keeps the queue of clip uploads and the presses still waiting for a clip in jobs.db, with small
 * files beside it for when the database cannot be written. A saved clip gets a ticket file and a
 * place in `backlog_` before its row is tried, and each later call through `with_store` tries the
 * backlog again. When the database is opened, the tickets are read back into the backlog, which
 * refills a file that had to be replaced. A press that could not be deleted leaves a mark file,
 * which `stored_presses` honours at a start. `mutex_` guards the store and the backlog.
 */
#include "store/jobs/clip_queue.h"

#include "base/text.h"
#include "host/files.h"

#include <set>

namespace mavlix::store {

namespace fs = std::filesystem;
using core::JobRow;

// Only sets the paths; the database is opened by the first call that needs it.
ClipQueue::ClipQueue(const fs::path& user_data_dir, Logger log)
    : database_path_{user_data_dir / "jobs.db"},
      ticket_dir_{user_data_dir / "pending-uploads"},
      forgotten_dir_{user_data_dir / "forgotten-presses"},
      log_{std::move(log)} {}

// Runs `work` under the lock, on an open store, after trying the backlog. `work` must not call a
// method that comes back here, because the mutex would be locked twice by one thread. It may read
// `backlog_`, as `list` does.
template <class T, class Work>
Result<T> ClipQueue::with_store(Work work) {
    const std::scoped_lock lock{mutex_};
    // A failed insert ends the call only if it also closed the store, because `work` needs one to
    // run on.
    if (const auto opened = ensure_open(); !opened) return fail(opened.error());
    // A full disk refuses new rows, but must not stop the retention that would free it.
    if (const auto inserted = insert_backlog(); !inserted && !store_) return fail(inserted.error());

    auto outcome = work(*store_);
    if (!outcome) return note(outcome.error());
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*outcome);
}

// The work is empty, but getting to it opens the file, reads the tickets and inserts the backlog.
void ClipQueue::open() {
    std::ignore = with_store<void>([](JobStore&) { return JobResult<>{}; });
}

void ClipQueue::add(const Json& record, std::optional<std::int64_t> press) {
    const fs::path clip = json_field_text(record, "file");
    const auto clip_name = clip.filename().string();
    const Waiting waiting{json_text(record), press};

    // The clip goes to disk before its ticket and row, so that a power cut is less likely to leave
    // them naming a file without its content.
    if (const auto flushed = host::flush_file(clip); !flushed)
        log_.warn("[Jobs] could not flush {} to disk: {}", clip_name, flushed.error().message());
    const bool ticketed = write_ticket(clip_name, waiting);

    const std::scoped_lock lock{mutex_};
    // Goes into memory before the database is tried, so a failure below leaves the clip waiting
    // for the next call.
    backlog_[clip_name] = waiting;
    const auto kept = ticketed ? "its ticket keeps it until then" : "only memory keeps it until then";
    if (!ensure_open())
        log_.error("[Jobs] jobs.db is unavailable; clip saved but not queued");
    else if (const auto inserted = insert_backlog(); !inserted)
        log_.error("[Jobs] could not queue the upload of {} yet, {}: {}", clip_name, kept, inserted.error());
}

// The result has two layers: a failure means that the store did not work, an empty id that it took
// no more presses. The caller gets a failure for both.
Result<std::int64_t> ClipQueue::store_press(const std::string& button, const std::string& time, WallTime pressed) {
    auto id = with_store<std::optional<std::int64_t>>(
        [&](JobStore& store) { return store.add_press(button, time, pressed); });
    if (!id) {
        log_.warn("[Jobs] could not store the press of button {}; a crash would lose it: {}", button, id.error());
        return fail(id.error());
    }
    if (!*id) {
        log_.warn("[Jobs] too many presses wait for their clips; button {} is not stored", button);
        return fail("too many presses wait for their clips");
    }
    // The ids start again in a rebuilt file: a mark left from the old one is not this press's.
    std::error_code ignored;
    fs::remove(forgotten_path(**id), ignored);
    return **id;
}

Result<std::vector<core::StoredPress>> ClipQueue::stored_presses() {
    auto presses = with_store<std::vector<core::StoredPress>>([](JobStore& store) { return store.presses(); });
    if (!presses) return presses;
    std::set<std::int64_t> stored;
    for (const auto& press : *presses) stored.insert(press.id);
    // Removes marks whose press has no row any more, and files whose name is not a number.
    for (const auto& mark : host::list_directory(forgotten_dir_)) {
        const auto press = parse_integer<std::int64_t>(mark.path().filename().string());
        std::error_code ignored;
        if (!press || !stored.contains(*press)) fs::remove(mark.path(), ignored);
    }
    // The lock is free again here, so `forget_press` can take it. A marked press is left out of
    // the result even if its row cannot be deleted this time either, since the mark is then
    // written anew.
    std::erase_if(*presses, [this](const core::StoredPress& press) {
        std::error_code unknown;
        if (!fs::exists(forgotten_path(press.id), unknown)) return false;
        log_.info("[Jobs] press {} was settled before this start; its row is removed now", press.id);
        forget_press(press.id);
        return true;
    });
    return presses;
}

// The mark stands in for the deletion when the database refuses it, and goes once the row is gone.
void ClipQueue::forget_press(std::int64_t press) {
    const auto forgotten = with_store<void>([&](JobStore& store) { return store.forget_press(press); });
    if (forgotten) {
        std::error_code ignored;
        fs::remove(forgotten_path(press), ignored);
        return;
    }
    if (const auto marked = host::write_file(forgotten_path(press), ""); !marked)
        log_.warn("[Jobs] could not forget press {}, and the next start takes it up again: {}", press,
                  forgotten.error());
    else
        log_.warn("[Jobs] could not forget press {} yet: {}", press, forgotten.error());
}

void ClipQueue::keep_cut(std::int64_t press, const core::CutOutput& cut) {
    // Or a power cut would leave the row naming a file that never reached the disk.
    std::ignore = host::flush_file(cut.merged_path);
    if (cut.commentary_path) std::ignore = host::flush_file(*cut.commentary_path);
    const auto kept = with_store<void>([&](JobStore& store) { return store.keep_cut(press, cut); });
    if (!kept)
        log_.warn("[Jobs] could not keep the merged footage of press {}; a crash would cut it again: {}", press,
                  kept.error());
}

Result<std::optional<JobRow>> ClipQueue::claim(WallTime now) {
    return with_store<std::optional<JobRow>>([&](JobStore& store) { return store.claim(now); });
}

// The ticket goes before the row is settled. One that stayed behind would be read into the backlog
// again at the next opening. A job that is still waiting keeps its ticket.
Result<> ClipQueue::settle(const JobRow& job) {
    std::error_code at_worst_uploaded_twice;
    if (!job.waiting()) fs::remove(ticket_path(job.clip_name), at_worst_uploaded_twice);
    return with_store<void>([&](JobStore& store) { return store.settle(job); });
}

// Clips that have no row yet are added from the backlog, so a clip shows up even while the
// database refuses new rows.
Result<std::vector<JobRow>> ClipQueue::list() {
    return with_store<std::vector<JobRow>>([&](JobStore& store) {
        auto jobs = store.list();
        if (jobs)
            for (const auto& [clip_name, waiting] : backlog_)
                jobs->push_back({.clip_name = clip_name, .payload = waiting.payload});
        return jobs;
    });
}

Result<> ClipQueue::remove(std::int64_t id) {
    return with_store<void>([&](JobStore& store) { return store.remove(id); });
}

// Expects the lock to be held. A damaged file is moved aside and the opening tried once more; any
// other failure is returned, and the next call tries again.
Result<> ClipQueue::ensure_open() {
    if (store_) return {};
    std::ignore = host::create_directories(database_path_.parent_path());
    std::ignore = host::create_directories(forgotten_dir_);  // while there is room for a folder

    auto opened = JobStore::open(database_path_);
    // Logs an error only when its text differs from the last one, so a failure that repeats on
    // each call is logged once. A successful opening clears the text.
    if (!opened && std::exchange(last_open_error_, opened.error().text) != opened.error().text)
        log_.error("[Jobs] cannot open jobs.db: {}", opened.error().text);
    if (!opened && opened.error().damaged) {
        move_damaged_file_aside();
        opened = JobStore::open(database_path_);
    }
    if (!opened) return fail(opened.error().text);

    store_ = std::move(*opened);
    last_open_error_.clear();
    // Runs at each opening, not just the first, so a rebuilt file gets back the uploads that have
    // tickets.
    read_tickets();
    return {};
}

void ClipQueue::move_damaged_file_aside() const {
    const auto aside = fmt::format("{}.corrupt-{}", database_path_.string(), unix_ms(wall_now()));
    // Each rename sets `error` anew, so after the loop it tells of the database file itself, which
    // goes last. A missing journal does not matter.
    std::error_code error;
    // The journal goes first: left behind, it would be played into the new file.
    for (const auto* suffix : {"-wal", "-shm", ""}) fs::rename(database_path_.string() + suffix, aside + suffix, error);
    if (!error) log_.warn("[Jobs] moved the damaged jobs.db to {}", fs::path{aside}.filename().string());
}

// Expects the lock and an open store. An entry is erased only after its insert went through, so a
// failure leaves it and those behind it for the next call.
Result<> ClipQueue::insert_backlog() {
    for (; !backlog_.empty(); backlog_.erase(backlog_.begin())) {
        const auto& [clip_name, waiting] = *backlog_.begin();
        const auto id = store_->insert(clip_name, waiting.payload, wall_now(), waiting.press);
        if (!id) return note(id.error());
        // The store gave no id, so no row was added; the entry leaves the backlog without a ticket
        // or a log line.
        if (!*id) continue;
        // The disk may have been full for the ticket too.
        if (std::error_code unknown; !fs::exists(ticket_path(clip_name), unknown)) write_ticket(clip_name, waiting);
        log_.info("[Jobs] queued VIDEO job {} for {}", **id, clip_name);
    }
    return {};
}

/// Closes a damaged file, so that the next call replaces it.
Failure ClipQueue::note(const JobStoreError& error) {
    if (error.damaged) store_.reset();
    return fail(error.text);
}

// `a.mp4` gives `a.mp4.json`, from which `read_tickets` gets the clip's name back by dropping the
// last extension.
fs::path ClipQueue::ticket_path(const std::string& clip_name) const { return ticket_dir_ / (clip_name + ".json"); }

fs::path ClipQueue::forgotten_path(std::int64_t press) const { return forgotten_dir_ / std::to_string(press); }

// Written atomically, so a crash midway does not leave half a ticket under the final name. The
// press is null when the clip has none.
bool ClipQueue::write_ticket(const std::string& clip_name, const Waiting& clip) const {
    const Json ticket{{"record", parse_json(clip.payload).value_or(Json{})}, {"press", json_or_null(clip.press)}};
    const auto written = host::write_file_atomically(ticket_path(clip_name), json_text(ticket));
    if (!written) log_.warn("[Jobs] could not write the ticket of {}: {}", clip_name, written.error().message());
    return written.has_value();
}

void ClipQueue::read_tickets() {
    for (const auto& ticket : host::list_directory(ticket_dir_)) {
        if (ticket.path().extension() != ".json") continue;
        auto text = host::read_file(ticket.path());
        if (!text) continue;
        // Starts from the whole text as the record, and is narrowed below if the ticket turns out
        // to wrap one.
        Waiting waiting{std::move(*text), std::nullopt};
        // Tickets of earlier versions, and those written by hand, are the record alone.
        if (const auto parsed = parse_json(waiting.payload);
            parsed && parsed->is_object() && parsed->contains("record")) {
            waiting.payload = json_text(parsed->at("record"));
            if (const auto& press = json_field(*parsed, "press"); press.is_number_integer())
                waiting.press = press.get<std::int64_t>();
        }
        backlog_[ticket.path().stem().string()] = std::move(waiting);
    }
}

}  // namespace mavlix::store
