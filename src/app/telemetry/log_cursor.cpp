#include "app/telemetry/log_cursor.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "host/files.h"

#include <algorithm>
#include <utility>

namespace mavlix::app {
namespace {

// Enough for the first line's time stamp, which no other generation of the log shares.
constexpr std::size_t head_size = 256;

std::string head_digest(std::string_view file, std::uint64_t offset) {
    return hex_encode(digest(Hash::Sha256, file.substr(0, std::min<std::uint64_t>(offset, head_size))));
}

Json load_state(const std::filesystem::path& path) {
    auto state = parse_json(host::read_file(path).value_or("")).value_or(nullptr);
    return json_field(state, "files").is_object() ? state : Json{{"files", Json::object()}};
}

}  // namespace

LogCursor::LogCursor(std::filesystem::path state_path, std::filesystem::path log_path)
    : state_path_{std::move(state_path)}, log_path_{std::move(log_path)}, state_(load_state(state_path_)) {
    if (json_unsigned(json_field(position(), "offset"))) return;
    const auto size = log_size();
    set_offset(size, host::read_file(log_path_, head_size).value_or(""));
}

Duration LogCursor::first_delay(WallTime now) const {
    const auto due = json_unsigned(json_field(state_, "nextDueMs"));
    if (!due || std::cmp_greater(*due, unix_ms(now + upload_period))) return upload_period;
    return std::max(from_unix_ms(static_cast<std::int64_t>(*due)) - now, 0ms);
}

void LogCursor::set_next_due(WallTime due) {
    state_["nextDueMs"] = unix_ms(due);
    save();
}

Result<LogChunk> LogCursor::next_chunk() const {
    // In one read, so that a rotation cannot come between the head and the rest.
    const auto file = host::read_file(log_path_, std::min(offset(), log_size()) + largest_chunk + 1);
    if (!file) return fail(file.error().message());

    const auto known_head = json_field_text(position(), "head");
    const bool reset = file->size() < offset() || (!known_head.empty() && known_head != head_digest(*file, offset()));
    const auto start = reset ? 0 : offset();

    auto text = file->substr(start, largest_chunk);
    const auto last_line_end = text.rfind('\n');
    if (start + text.size() < file->size() && last_line_end != std::string::npos) text.resize(last_line_end + 1);
    return LogChunk{std::move(text), start, reset, file->substr(0, head_size)};
}

bool LogCursor::has_backlog() const { return log_size() >= offset() + largest_chunk; }

const Json& LogCursor::position() const { return json_field(json_field(state_, "files"), log_path_.string()); }

std::uint64_t LogCursor::offset() const { return json_unsigned(json_field(position(), "offset")).value_or(0); }

std::uint64_t LogCursor::log_size() const {
    // Asked of the file itself: on Windows, the size that its folder lists lags while the log is open.
    const auto file = host::File::open(log_path_, host::File::Mode::Read);
    return file ? file->size().value_or(0) : 0;
}

void LogCursor::set_offset(std::uint64_t offset, std::string_view file_head) {
    state_["files"][log_path_.string()] = {{"offset", offset}, {"head", head_digest(file_head, offset)}};
    save();
}

// At worst a stretch is sent again after a restart.
void LogCursor::save() const { std::ignore = host::write_file_atomically(state_path_, json_text(state_)); }

}  // namespace mavlix::app
