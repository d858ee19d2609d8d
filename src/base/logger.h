#pragma once

#include "base/clock.h"

#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace mavlix {

enum class LogLevel { Info, Warn, Error };

/// A line to be logged: how a decision, which has no log, asks for one.
struct LogLine {
    LogLevel level;
    std::string text;

    bool operator==(const LogLine&) const = default;
};

/// The longest line of the log, line feed included, so that no one text can push the rest out of the log's two
/// generations.
inline constexpr std::size_t longest_log_line = 4096;

/// The whole line as it stands in the file, line feed included. A text too long for `longest_log_line` is cut, never
/// within a character, and the line says so.
std::string format_log_line(LogLevel level, std::string_view text, LocalTime time);

/// What components write their lines through. Cheap to copy, safe on any thread.
/// It hides nothing: a text that may hold a secret goes through `redact` first.
class Logger {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    explicit Logger(Sink sink) : sink_{std::move(sink)} {}

    void write(LogLevel level, std::string_view text) const { sink_(level, text); }
    void write(const LogLine& line) const { sink_(line.level, line.text); }

    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }

    template <class... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::Warn, fmt::format(format, std::forward<Args>(args)...));
    }

    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

private:
    Sink sink_;
};

}  // namespace mavlix
