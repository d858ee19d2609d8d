#pragma once

#include "base/guarded.h"
#include "base/logger.h"
#include "base/result.h"
#include "host/file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::host {

inline constexpr auto log_file_name = "main.log";
inline constexpr auto old_log_file_name = "main.old.log";

/// Where lines go: the log folder and, with `echo`, standard error too.
struct LogTarget {
    std::filesystem::path directory;
    bool echo = false;
};

/// Writes one line without rotating: for a process that does not hold the instance lock, and for panics.
void append_log_line(const LogTarget& target, LogLevel level, std::string_view text);

/// The service's log. It keeps "main.log" open, and moves it to "main.old.log" once it has passed 1 MiB. While it
/// cannot be moved, it is cut back to its newest lines past 4 MiB. A line is written whole or not at all, as on a full
/// disk, and the next line that is written says how many were lost: the log is where a failure would be reported.
class MainLog {
public:
    static Result<std::unique_ptr<MainLog>> open(LogTarget target);

    MainLog(LogTarget target, File file);

    void write(LogLevel level, std::string_view text);

    /// Valid as long as this log is.
    Logger logger();

private:
    struct Output {
        std::optional<File> file;
        /// Raised after a cut that failed, so that a log that cannot be cut either is not read at every line.
        std::uint64_t cut_above;
        std::size_t lines_lost = 0;
        std::string why_lost;
    };

    /// Writes the line after a note on those that were lost before it, or leaves no part of either in the file.
    bool write_whole(Output& output, std::string_view line);

    const LogTarget target_;
    Guarded<Output> output_;
};

}  // namespace mavlix::host
