#include "host/main_log.h"

#include "host/files.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace mavlix::host {
namespace {

using ::testing::EndsWith;

constexpr std::size_t mebibyte = 1024 * 1024;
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

    write_full_lines(*log, mebibyte / longest_log_line);
    EXPECT_EQ(std::filesystem::file_size(dir / log_file_name), mebibyte);

    log->write(LogLevel::Info, "last");
    log->write(LogLevel::Info, "first");
    EXPECT_TRUE(read_file(dir / old_log_file_name)->ends_with("[info] last\n"));
    EXPECT_EQ(read_file(dir / log_file_name)->size(), line_overhead + 5);
}

TEST(MainLog, LosesNoLineWhileItCannotRotate) {
    const test::ScratchDir dir;
    ASSERT_TRUE(write_file(dir / old_log_file_name / "in the way", ""));
    const auto log = MainLog::open({dir.path()}).value();

    write_full_lines(*log, mebibyte / longest_log_line + 1);
    log->write(LogLevel::Error, "still here");
    EXPECT_THAT(read_file(dir / log_file_name)->substr(mebibyte), EndsWith("[error] still here\n"));
}

}  // namespace
}  // namespace mavlix::host
