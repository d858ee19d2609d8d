#include "app/telemetry/pending_samples.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace mavlix::app {
namespace {

void save_samples(const std::filesystem::path& dir, std::uint64_t count) {
    PendingSamples samples{dir};
    for (std::uint64_t at = 1; at <= count; ++at) samples.add({.at = at, .roles = {{"hls", {{}, 96.3, 2}}}});
    samples.save();
}

/// Dies at the first byte that goes beyond a small size, as a process that crashes while it writes.
void save_and_crash(const std::filesystem::path& dir) {
    const rlimit cap{.rlim_cur = 4096, .rlim_max = 4096};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    save_samples(dir, 300);
    std::_Exit(0);
}

TEST(PendingSamplesDeathTest, KeepTheLastWholeSaveWhenACrashCutsTheNextShort) {
    GTEST_FLAG_SET(death_test_style, "fast");  // so that the child writes into this test's folder
    const test::ScratchDir dir;
    save_samples(dir.path(), 10);
    const auto saved = PendingSamples{dir.path()}.copy();
    ASSERT_EQ(saved.size(), 10);

    EXPECT_EXIT(save_and_crash(dir.path()), ::testing::KilledBySignal(SIGXFSZ), "");
    const auto kept = PendingSamples{dir.path()}.copy();
    EXPECT_EQ(kept.size(), saved.size());
    EXPECT_EQ(kept, saved);
}

}  // namespace
}  // namespace mavlix::app
