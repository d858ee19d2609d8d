/*
 * Checks how usage samples and log text survive until they are delivered, across program restarts
 * as well. A restart is played by building a second object on the same scratch folder, so whatever
 * it knows must have come from the files the first one left there. Samples are added, saved,
 * copied for upload and then forgotten; log text is read as a chunk and counts as delivered only
 * after it has been marked so.
 */
#include "app/telemetry/log_cursor.h"
#include "app/telemetry/pending_samples.h"
#include "app/telemetry/sampler.h"
#include "host/files.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mavlix::app {
namespace {

// The exception ends in an empty result instead of leaving the task, so the next measurement runs
// as usual.
TEST(Telemetry, AProbeThatThrowsCostsOnlyItsOwnTick) {
    EXPECT_FALSE(test::run(measure_usage([]() -> core::UsageProbe { throw std::runtime_error{"no counters"}; })));
    const auto next = test::run(measure_usage([] { return core::UsageProbe{.memory_used = 5}; }));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->memory_used, 5);
}

// Of 400 samples the first 40 are dropped, which leaves 41 to 400, or 360 in all.
TEST(PendingSamples, KeepTheNewestAcrossARestartUntilTheyAreUploaded) {
    const test::ScratchDir dir;
    PendingSamples first_run{dir.path()};
    for (std::uint64_t at = 1; at <= 400; ++at)
        first_run.add({.at = at, .cpu = 0.137, .roles = {{"hls", {{}, 96.3, 2}}}});
    first_run.save();

    PendingSamples second_run{dir.path()};
    const auto uploaded = second_run.copy();
    // Exact equality also means that fractions such as 0.137 come back from the file's text as the
    // same double.
    EXPECT_EQ(uploaded, first_run.copy());
    EXPECT_EQ(uploaded.front().at, 41);

    // A sample that arrives during an upload is not in the uploaded copy, so it must outlast the
    // forgetting. No save() follows: forget_uploaded() itself brings the file up to date.
    second_run.add({.at = 401});
    second_run.forget_uploaded(uploaded);
    EXPECT_EQ(host::read_file(dir / "telemetry-pending.json"),
              R"([{"at":401,"cpu":null,"mem_used":null,"disk_free":null,"roles":{}}])");
}

TEST(PendingSamples, DropAFileThatIsNoListOfSamples) {
    const test::ScratchDir dir;
    // In turn: no list, a sample with nothing but its time, a key given twice, and text after the
    // list's end. Each costs the whole file, which is deleted too, so it is not met again at the
    // next start.
    for (const auto* text : {"{}", R"([{"at":1}])", R"([{"at":1,"at":2,"roles":{}}])", R"([{"at":1,"roles":{}}] x)"}) {
        ASSERT_TRUE(host::write_file(dir / "telemetry-pending.json", text));
        EXPECT_TRUE(PendingSamples{dir.path()}.copy().empty()) << text;
        EXPECT_FALSE(std::filesystem::exists(dir / "telemetry-pending.json")) << text;
    }
}

// JSON has no form for NaN or infinity. The plain double comes back as NaN and the optional one as
// empty, and neither makes the file unreadable.
TEST(PendingSamples, KeepASampleWithAFigureThatIsNoNumber) {
    const test::ScratchDir dir;
    {
        PendingSamples first_run{dir.path()};
        first_run.add({.at = 1, .roles = {{"hls", {.rss = std::nan("")}}}});
        first_run.add({.at = 2, .cpu = std::numeric_limits<double>::infinity()});
        first_run.save();
    }
    const auto kept = PendingSamples{dir.path()}.copy();
    ASSERT_EQ(kept.size(), 2) << "the file was read back whole";
    EXPECT_TRUE(std::isnan(kept[0].roles.at("hls").rss));
    EXPECT_EQ(kept[1].cpu, std::nullopt);
}

class LogCursorTest : public ::testing::Test {
protected:
    // Each call gives a fresh cursor that shares only the state file and the log with those before
    // it.
    LogCursor open() const { return {dir / "state.json", dir / "main.log"}; }
    void write_log(std::string_view text) const { ASSERT_TRUE(host::write_file(dir / "main.log", text)); }

    test::ScratchDir dir;
};

// With no state yet, the first open() takes its place at the end of the log, which is why "monday"
// is never handed out. Nothing is marked delivered afterwards, so "more" is read from byte 7. The
// last log has 20 bytes and so is longer than that place; its length alone would not give the
// rotation away.
TEST_F(LogCursorTest, NoticesARotationEvenWhenTheNewLogIsLonger) {
    const struct {
        std::string_view log, chunk;
        bool reset;
    } cases[]{
        {"monday\n", "", false},
        {"monday\nmore\n", "more\n", false},
        {"tue\n", "tue\n", true},
        {"wednesday, and more\n", "wednesday, and more\n", true},
    };
    write_log("monday\n");
    open();
    for (const auto& [log, chunk, reset] : cases) {
        write_log(log);
        const auto next = open().next_chunk().value();
        EXPECT_EQ(next.text, chunk);
        EXPECT_EQ(next.file_was_reset, reset) << log;
    }
}

TEST_F(LogCursorTest, CutsABacklogAtLineEnds) {
    // Opened before there is a log, so the text written next is all new and is no reset.
    auto cursor = open();
    const auto line = std::string(3 << 20, 'x') + '\n';
    write_log(line + line + line);

    // A chunk has room for one line of 3 MiB but not for two. After the first delivery 6 MiB are
    // left, which is a backlog; after the second the remaining 3 MiB fit into one chunk, which is
    // none.
    for (const bool more : {true, false}) {
        const auto chunk = cursor.next_chunk().value();
        EXPECT_TRUE(chunk.text == line && !chunk.file_was_reset);
        cursor.mark_delivered(chunk);
        EXPECT_EQ(cursor.has_backlog(), more);
    }
}

// Without a stored due time the wait is the full 30 minutes. A stored one gives the time left,
// held between zero and 30 minutes: an hour overdue means at once, and two hours ahead becomes 30
// minutes.
TEST_F(LogCursorTest, KeepsTheDueTimeAcrossARestartButNeverWaitsLongerThanAPeriod) {
    constexpr auto now = from_unix_ms(1'750'000'000'000);
    EXPECT_EQ(open().first_delay(now), 30min);
    const struct {
        Duration due_in, delay;
    } cases[]{{20min, 20min}, {-1h, 0ms}, {2h, 30min}};
    for (const auto& [due_in, delay] : cases) {
        open().set_next_due(now + due_in);
        EXPECT_EQ(open().first_delay(now), delay);
    }
}

}  // namespace
}  // namespace mavlix::app
