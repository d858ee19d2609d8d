#pragma once

#include "core/stream/runtime_command.h"

#include <fmt/core.h>

#include <utility>

namespace mavlix::core {

/// A line about the stream on that port.
inline LogLine stream_line(LogLevel level, std::uint16_t port, std::string_view text) {
    return {level, fmt::format("[RtspStream {}] {}", port, text)};
}

/// Collects the commands of one decision, filling in its owner's port and generation.
class CommandList {
public:
    /// The generation is read anew for each command, since a decision may raise it midway.
    CommandList(std::uint16_t port, const Generation& generation) : port_{port}, generation_{generation} {}

    std::uint16_t port() const { return port_; }
    Generation generation() const { return generation_; }

    void add(RuntimeCommand command) { commands_.push_back(std::move(command)); }

    void start_timer(TimerKind kind, Duration delay) { add(command::StartTimer{port_, kind, generation_, delay}); }
    void cancel_timer(TimerKind kind) { add(command::CancelTimer{port_, kind}); }

    /// A line as it stands. `info`, `warn` and `error` put the stream's tag before it.
    template <class... Args>
    void untagged(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        add(LogLine{level, fmt::format(format, std::forward<Args>(args)...)});
    }

    template <class... Args>
    void log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        add(stream_line(level, port_, fmt::format(format, std::forward<Args>(args)...)));
    }

    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) {
        log(LogLevel::Info, format, std::forward<Args>(args)...);
    }

    template <class... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) {
        log(LogLevel::Warn, format, std::forward<Args>(args)...);
    }

    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) {
        log(LogLevel::Error, format, std::forward<Args>(args)...);
    }

    RuntimeCommands take() { return std::exchange(commands_, {}); }

private:
    std::uint16_t port_;
    const Generation& generation_;
    RuntimeCommands commands_;
};

}  // namespace mavlix::core
