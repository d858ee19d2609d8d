#include "host/main_log.h"

#include "host/files.h"

#include <cstdio>

namespace mavlix::host {
namespace {

constexpr std::uint64_t rotate_above_bytes = 1024 * 1024;

std::string stamp_and_echo(const LogTarget& target, LogLevel level, std::string_view text) {
    auto line = format_log_line(level, text, to_local(wall_now()));
    if (target.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    return line;
}

IoResult<File> open_log_file(const LogTarget& target) {
    if (const auto made = host::create_directories(target.directory); !made) return std::unexpected{made.error()};
    return File::open(target.directory / log_file_name, File::Mode::Append);
}

}  // namespace

void append_log_line(const LogTarget& target, LogLevel level, std::string_view text) {
    const auto line = stamp_and_echo(target, level, text);
    if (auto file = open_log_file(target)) std::ignore = file->write(line);
}

Result<std::unique_ptr<MainLog>> MainLog::open(LogTarget target) {
    auto file = open_log_file(target);
    if (!file) return fail(file.error().message());
    return std::make_unique<MainLog>(std::move(target), std::move(*file));
}

MainLog::MainLog(LogTarget target, File file) : target_{std::move(target)}, file_{std::move(file)} {}

void MainLog::write(LogLevel level, std::string_view text) {
    const auto line = stamp_and_echo(target_, level, text);
    const auto guard = file_.lock();
    auto& file = *guard;
    if (!file) {
        auto opened = open_log_file(target_);
        if (!opened) return;
        file = std::move(*opened);
    }

    std::ignore = file->write(line);
    if (file->size().value_or(0) <= rotate_above_bytes) return;

    // If the rename fails the same file is opened again, and the next line tries anew. It must fail at once: on Windows
    // a viewer can hold the log for hours, and every thread that logs would be waiting here.
    std::error_code held;
    std::filesystem::rename(target_.directory / log_file_name, target_.directory / old_log_file_name, held);
    file.reset();
    if (auto fresh = open_log_file(target_)) file = std::move(*fresh);
}

Logger MainLog::logger() {
    return Logger{[this](LogLevel level, std::string_view text) { write(level, text); }};
}

}  // namespace mavlix::host
