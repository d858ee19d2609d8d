#include "app/update/takeover.h"

#include "host/files.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

TEST(Takeover, FindsTheNewCopysStartAtTheEndOfALongLog) {
    // A log that could not be rotated grows well past the 1 MiB at which it normally would.
    const std::string older(3 << 20, 'x');
    const std::string start = "[Launch] Started pid 4242 (3.0.9, relaunch as child)\n";
    struct Case {
        std::string main_log, old_log;
        bool found;
    };
    const Case cases[] = {
        {older + start + "a few lines after it\n", "", true},
        {"", older + start, true},   // rotated just after the line
        {start + older, "", false},  // an earlier copy with the same id, long ago
        {older + "[Launch] Started pid 42424 (3.0.9, relaunch as child)\n", "", false},
    };
    for (int row = 0; const auto& [main_log, old_log, found] : cases) {
        SCOPED_TRACE(row++);
        const test::ScratchDir logs;
        ASSERT_TRUE(host::write_file(logs / "main.log", main_log));
        if (!old_log.empty()) ASSERT_TRUE(host::write_file(logs / "main.old.log", old_log));
        EXPECT_EQ(has_logged_start(logs.path(), 4242), found);
    }
}

}  // namespace
}  // namespace mavlix::app
