#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/result.h"

#include <filesystem>
#include <string>

namespace mavlix::app {

/// A stretch of the log that the backend does not have yet. Empty when it has all.
struct LogChunk {
    std::string text;
    std::uint64_t start_offset = 0;
    bool file_was_reset = false;
    std::string file_head;  ///< the first bytes of the file that it came from

    std::uint64_t end_offset() const { return start_offset + text.size(); }
};

/// How far the log has been delivered and when the next upload is due, kept across restarts. Every call blocks.
/// Beside the offset it keeps a digest of the file's head: a rotated log may have outgrown the old offset.
class LogCursor {
public:
    static constexpr auto upload_period = 30min;
    static constexpr std::size_t largest_chunk = 4 << 20;

    /// The very first time, it starts at the log's present end.
    LogCursor(std::filesystem::path state_path, std::filesystem::path log_path);

    /// What is left of the period that an earlier run began, or a whole one.
    Duration first_delay(WallTime now) const;
    void set_next_due(WallTime due);

    /// Ends at a line end unless it reaches the end of the file.
    Result<LogChunk> next_chunk() const;
    void mark_delivered(const LogChunk& chunk) { set_offset(chunk.end_offset(), chunk.file_head); }

    /// Whether a whole further chunk is waiting.
    bool has_backlog() const;

private:
    const Json& position() const;
    std::uint64_t offset() const;
    std::uint64_t log_size() const;
    void set_offset(std::uint64_t offset, std::string_view file_head);
    void save() const;

    std::filesystem::path state_path_;
    std::filesystem::path log_path_;
    Json state_;
};

}  // namespace mavlix::app
