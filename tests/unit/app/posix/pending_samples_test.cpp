#include "app/telemetry/pending_samples.h"

#include "host/program.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <future>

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

TEST(PendingSamples, TakeNewSamplesWhileASaveWaitsForTheDisk) {
    const test::ScratchDir dir;
    PendingSamples samples{dir.path()};
    samples.add({.at = 1});
    // A pipe in place of the file being written holds the save until someone reads it.
    const auto written = fmt::format("{}.tmp-{}", (dir / "telemetry-pending.json").string(), host::process_id());
    ASSERT_EQ(::mkfifo(written.c_str(), 0600), 0);

    auto saving = std::async(std::launch::async, [&] { samples.save(); });
    std::this_thread::sleep_for(100ms);
    auto adding = std::async(std::launch::async, [&] { samples.add({.at = 2}); });
    const auto added_meanwhile = adding.wait_for(5s) == std::future_status::ready;

    const int reader = ::open(written.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    for (char buffer[4096]; ::read(reader, buffer, sizeof buffer) > 0;) {
    }
    ::close(reader);
    saving.get();
    adding.get();
    EXPECT_TRUE(added_meanwhile);
    EXPECT_EQ(samples.copy().size(), 2);
}

}  // namespace
}  // namespace mavlix::app
