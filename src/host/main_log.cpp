#include "host/main_log.h"

#include "host/files.h"

#include <fmt/core.h>

#include <cstdio>

namespace mavlix::host {
namespace {

constexpr std::uint64_t rotate_above_bytes = 1024 * 1024;
// While the log cannot be moved aside it is cut back past this size.
constexpr std::uint64_t cut_above_bytes = 4 * rotate_above_bytes;
// What a cut keeps: the newest lines, more than the update's takeover watch reads at the log's end.
constexpr std::size_t kept_bytes = 2 * rotate_above_bytes;

std::string stamp_and_echo(const LogTarget& target, LogLevel level, std::string_view text) {
    auto line = format_log_line(level, text, to_local(wall_now()));
    if (target.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    return line;
}

IoResult<File> open_log_file(const LogTarget& target) {
    if (const auto made = host::create_directories(target.directory); !made) return std::unexpected{made.error()};
    return File::open(target.directory / log_file_name, File::Mode::Append);
}

/// Empties the log in place and writes back its newest whole lines, after one that says so. A line that another
/// process appends meanwhile, as a panic report, can be lost.
bool keep_newest_lines(const LogTarget& target) {
    const auto path = target.directory / log_file_name;
    const auto tail = read_file_tail(path, kept_bytes);
    if (!tail) return false;
    std::string_view kept = *tail;
    if (const auto cut_line = kept.find('\n'); kept.size() == kept_bytes && cut_line != kept.npos)
        kept.remove_prefix(cut_line + 1);
    auto file = File::open(path, File::Mode::Create);
    if (!file) return false;
    auto note = stamp_and_echo(target, LogLevel::Warn,
                               "[Log] Older lines were dropped: main.log could not be moved to main.old.log");
    return file->write(note.append(kept)).has_value();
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

MainLog::MainLog(LogTarget target, File file)
    : target_{std::move(target)}, output_{Output{std::move(file), cut_above_bytes}} {}

void MainLog::write(LogLevel level, std::string_view text) {
    const auto line = stamp_and_echo(target_, level, text);
    const auto output = output_.lock();
    auto& file = output->file;
    if (!file) {
        auto opened = open_log_file(target_);
        if (!opened) return;
        file = std::move(*opened);
    }

    if (!write_whole(*output, line)) return;
    const auto size = file->size().value_or(0);
    if (size <= rotate_above_bytes) return;

    // If the rename fails the same file is opened again, and the next line tries anew. It must fail at once: on Windows
    // a viewer can hold the log for hours, and every thread that logs would be waiting here.
    std::error_code held;
    std::filesystem::rename(target_.directory / log_file_name, target_.directory / old_log_file_name, held);
    if (!held)
        output->cut_above = cut_above_bytes;
    else if (size > output->cut_above)
        output->cut_above = keep_newest_lines(target_) ? cut_above_bytes : 2 * size;
    file.reset();
    if (auto fresh = open_log_file(target_)) file = std::move(*fresh);
}

bool MainLog::write_whole(Output& output, std::string_view line) {
    std::string lines;
    if (output.lines_lost > 0) {
        const auto note = fmt::format("[Log] {} line(s) before this one could not be written: {}", output.lines_lost,
                                      output.why_lost);
        lines = format_log_line(LogLevel::Warn, note, to_local(wall_now()));
    }
    const auto note_size = lines.size();
    lines += line;
    const auto before = output.file->size();
    const auto written = output.file->write(lines);
    if (written) {
        if (target_.echo) std::fwrite(lines.data(), 1, note_size, stderr);
        output.lines_lost = 0;
        return true;
    }
    // A full disk takes the part of a line that fits. NTFS refuses the write whole.
    if (before) std::ignore = output.file->truncate(*before);
    ++output.lines_lost;
    output.why_lost = written.error().message();
    return false;
}

Logger MainLog::logger() {
    return Logger{[this](LogLevel level, std::string_view text) { write(level, text); }};
}

}  // namespace mavlix::host
