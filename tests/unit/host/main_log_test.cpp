/*
 * Checks the size bounds of the main log on real files. The line that takes the file past 1 MiB is
 * still written to it, and then the file moves to the old name; while that name is blocked, the
 * log grows on and later sheds its oldest lines.
 */
#include "host/main_log.h"

#include "host/files.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

#include <sstream>

namespace mavlix::host {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr std::size_t mebibyte = 1024 * 1024;
// Everything in a written line but its text, the newline included. The time stamp has a fixed
// width, so any time serves as the sample.
constexpr std::size_t line_overhead = std::string_view{"[2025-03-14 09:26:53.589] [info] \n"}.size();

/// Fills the log with lines of the longest kind.
void write_full_lines(MainLog& log, std::size_t count) {
    for (std::size_t line = 0; line < count; ++line)
        log.write(LogLevel::Info, std::string(longest_log_line - line_overhead, 'x'));
}

TEST(MainLog, RotatesAfterTheLineThatPassesOneMebibyte) {
    const test::ScratchDir dir;
    ASSERT_TRUE(write_file(dir / old_log_file_name, "the generation before"));
    const auto log = MainLog::open({dir.path()}).value();

    // The longest line divides 1 MiB without remainder, so this fills the file exactly to the
    // limit and not past it: no rotation yet.
    write_full_lines(*log, mebibyte / longest_log_line);
    EXPECT_EQ(std::filesystem::file_size(dir / log_file_name), mebibyte);

    // This line crosses the limit and still goes to the full file, which then replaces the
    // generation before; the next line begins a new file.
    log->write(LogLevel::Info, "last");
    log->write(LogLevel::Info, "first");
    EXPECT_TRUE(read_file(dir / old_log_file_name)->ends_with("[info] last\n"));
    EXPECT_EQ(read_file(dir / log_file_name)->size(), line_overhead + 5);
}

TEST(MainLog, LosesNoLineWhileItCannotRotate) {
    const test::ScratchDir dir;
    // A folder with something in it stands at the old log's name, so a rename cannot replace it.
    ASSERT_TRUE(write_file(dir / old_log_file_name / "in the way", ""));
    const auto log = MainLog::open({dir.path()}).value();

    write_full_lines(*log, mebibyte / longest_log_line + 1);
    log->write(LogLevel::Error, "still here");
    EXPECT_THAT(read_file(dir / log_file_name)->substr(mebibyte), EndsWith("[error] still here\n"));
}

TEST(MainLog, KeepsTheNewestLinesWithinItsBoundWhileItCannotRotate) {
    const test::ScratchDir dir;
    ASSERT_TRUE(write_file(dir / old_log_file_name / "in the way", ""));
    const auto log = MainLog::open({dir.path()}).value();

    constexpr std::size_t lines = 20 * mebibyte / longest_log_line;
    std::uint64_t largest = 0;
    for (std::size_t line = 0; line < lines; ++line) {
        auto text = fmt::format("line {} ", line);
        log->write(LogLevel::Info, text.append(longest_log_line - line_overhead - text.size(), 'x'));
        largest = std::max(largest, std::filesystem::file_size(dir / log_file_name));
    }

    EXPECT_LE(largest, 4 * mebibyte + longest_log_line);

    // A note, then whole lines without a gap, up to the newest.
    std::istringstream kept{read_file(dir / log_file_name).value()};
    std::string line;
    std::getline(kept, line);
    EXPECT_THAT(line, HasSubstr("[warn] [Log] Older lines were dropped"));
    std::vector<std::size_t> numbers;
    while (std::getline(kept, line)) {
        const auto at = line.find("] [info] line ");
        ASSERT_NE(at, line.npos) << line.substr(0, 80);
        // The marker is 14 characters long, so the number starts right behind it, and stoul stops
        // at the space after the digits.
        numbers.push_back(std::stoul(line.substr(at + 14)));
    }
    ASSERT_GE(numbers.size(), mebibyte / longest_log_line);
    EXPECT_EQ(numbers.back(), lines - 1);
    // With the lines in order, this holds only if no number is missing: 7, 8, 9 gives 9 - 7 + 1 =
    // 3.
    EXPECT_EQ(numbers.back() - numbers.front() + 1, numbers.size());
}

}  // namespace
}  // namespace mavlix::host
