/*
 * Checks that replacing and opening a file outlast another holder that lets go after 40 ms, and
 * that a lasting one ends in an error.
 */
#include "host/files.h"

#include "host/windows/win32.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace mavlix::host {
namespace {

TEST(Files, ReplacingAFileWaitsOutABriefReader) {
    const test::ScratchDir dir;
    ASSERT_TRUE(write_file(dir / "settings", "old"));
    // The file is opened in this thread and moved into the new one, so it is held before the
    // replacement starts.
    const std::jthread scanner{[held = File::open(dir / "settings", File::Mode::Read).value()]() mutable {
        const auto closing = std::move(held);
        std::this_thread::sleep_for(std::chrono::milliseconds{40});
    }};

    EXPECT_TRUE(write_file_atomically(dir / "settings", "new"));
    EXPECT_EQ(read_file(dir / "settings"), "new");
}

TEST(Files, OpeningAFileWaitsOutOneWhoDoesNotShareIt) {
    const test::ScratchDir dir;
    ASSERT_TRUE(write_file(dir / "clip", "footage"));
    Handle held{::CreateFileW((dir / "clip").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
    // Nobody lets go of the file here, so the waiting must give up with the sharing violation.
    EXPECT_EQ(read_file(dir / "clip").error(), error_of(ERROR_SHARING_VIOLATION));

    // Borrows held, which is declared first and so outlives the thread, as a jthread joins when it
    // is destroyed.
    const std::jthread scanner{[&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds{40});
        held.reset();
    }};
    EXPECT_EQ(read_file(dir / "clip"), "footage");
}

}  // namespace
}  // namespace mavlix::host
