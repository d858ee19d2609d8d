/*
 * Takes clips and button presses through the upload queue on a real SQLite file, with the clock
 * passed in as a value. The fixture's claim returns the name of the clip handed out, or an empty
 * string, and keeps the job in claimed for settling. Its restart opens the queue again on the same
 * folder, so what a test finds afterwards came from disk. Several tests damage, block or lock
 * jobs.db to see that the files beside it carry the clips and presses over.
 */
#include "support/clip_queue_fixture.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>

namespace mavlix::store {
namespace {

using core::JobStatus;
using ClipQueueTest = test::ClipQueueFixture;

TEST_F(ClipQueueTest, AFailingClipWaitsItsTurnBehindFreshOnes) {
    add("a.mp4");
    // Settles the job claimed last, so each call needs a claim before it.
    const auto fail_claimed = [&] {
        return queue->settle(after_attempt(claimed, core::UploadFailure{"no", true}, now));
    };

    ASSERT_EQ(claim(now), "a.mp4");
    ASSERT_TRUE(fail_claimed());
    add("b.mp4");
    // a.mp4 was added first and is due again at once, but its failure puts it behind the fresh
    // clip.
    ASSERT_EQ(claim(now), "b.mp4");
    settle_claimed(JobStatus::Done, now);
    ASSERT_EQ(claim(now), "a.mp4");
    ASSERT_TRUE(fail_claimed());

    restart();
    // After the second failure the clip waits a minute: nothing at 59 s, handed out at 60 s. The
    // wait and the count of attempts must both come through the restart.
    EXPECT_EQ(claim(now + 59s), "");
    EXPECT_EQ(claim(now + 60s), "a.mp4");
    EXPECT_EQ(claimed.attempts, 2);
}

TEST_F(ClipQueueTest, AClaimEndsAfterTwentyMinutesOrARestartOrWhenTheClockIsPutBack) {
    add("a.mp4");
    ASSERT_EQ(claim(now), "a.mp4");
    // At 19 minutes the first claim still holds, at 20 it has run out.
    EXPECT_EQ(claim(now + 19min), "");
    EXPECT_EQ(claim(now + 20min), "a.mp4");
    restart();
    EXPECT_EQ(claim(now + 20min), "a.mp4");
    // The last claim now lies a day in the future. Without a rule for that, the clip would stay
    // held until the clock had caught up.
    EXPECT_EQ(claim(now - 24h), "a.mp4");
    EXPECT_EQ(queue->list()->size(), 1);
}

// A name may wait in the queue once. Settling the job as done frees it for the second round.
TEST_F(ClipQueueTest, ANameThatWasUploadedCanBeQueuedAgain) {
    for (int round = 0; round < 2; ++round) {
        add("a.mp4");
        ASSERT_EQ(claim(now), "a.mp4");
        settle_claimed(JobStatus::Done, now);
    }
}

TEST_F(ClipQueueTest, ADamagedFileIsRebuiltWithExactlyTheClipsThatWaited) {
    // The number of bytes left whole at the front: none, SQLite's 100-byte header, or 4096, its
    // default page size. The damage thus shows when the file is opened or not until later pages
    // are read.
    for (const std::size_t intact : {0, 100, 4096}) {
        add("uploaded.mp4");
        claim(now);
        settle_claimed(JobStatus::Done, now);
        add("waiting.mp4");
        // Closes the database, so that nothing is written over the damage afterwards.
        queue.reset();

        auto bytes = host::read_file(dir / "jobs.db").value();
        bytes.replace(intact, bytes.npos, bytes.size() - intact, 'x');
        ASSERT_TRUE(host::write_file(dir / "jobs.db", bytes));
        restart();

        // The waiting clip must come back and the uploaded one must not, or it would be uploaded
        // twice.
        EXPECT_EQ(claim(now), "waiting.mp4") << intact;
        settle_claimed(JobStatus::Done, now);
        EXPECT_EQ(claim(now), "") << intact;
    }
}

TEST_F(ClipQueueTest, AClipForWhichNothingCouldBeWrittenIsStoredOnceThatWorksAgain) {
    // A folder in place of the database and a file in place of the ticket folder make both ways of
    // storing the clip fail.
    ASSERT_TRUE(host::create_directories(dir / "jobs.db"));
    ASSERT_TRUE(host::write_file(dir / "pending-uploads", "in the way"));
    add("a.mp4");
    EXPECT_EQ(log.lines().back(), "[Jobs] jobs.db is unavailable; clip saved but not queued");
    EXPECT_FALSE(queue->claim(now));

    std::filesystem::remove(dir / "jobs.db");
    std::filesystem::remove(dir / "pending-uploads");
    // The claim itself first makes up for the failed add, and writes the ticket too.
    EXPECT_EQ(claim(now), "a.mp4");
    EXPECT_TRUE(std::filesystem::exists(dir / "pending-uploads" / "a.mp4.json"));
}

TEST_F(ClipQueueTest, APressIsKeptThroughARestartUntilItsClipIsQueuedOrItIsForgotten) {
    const auto queued = queue->store_press("3", "2024-05-01T18:30:12", now).value();
    const auto failed = queue->store_press("4", "2024-05-01T18:30:13", now + 1s).value();
    restart();
    const auto presses = queue->stored_presses().value();
    ASSERT_EQ(presses.size(), 2);
    EXPECT_EQ((std::tuple{presses[0].id, presses[0].button, presses[0].time}),
              (std::tuple{queued, std::string{"3"}, std::string{"2024-05-01T18:30:12"}}));
    // Compared in milliseconds, as the finer digits of the clock need not be stored.
    EXPECT_EQ(unix_ms(presses[1].press), unix_ms(now + 1s));

    ASSERT_TRUE(host::write_file(clip_dir / "a.mp4", "footage"));
    // Queueing a clip under a press removes that press in the same call, so a restart does not cut
    // it again.
    queue->add({{"file", (clip_dir / "a.mp4").string()}, {"filename", "a.mp4"}}, queued);
    queue->forget_press(failed);
    EXPECT_TRUE(queue->stored_presses().value().empty());
    EXPECT_EQ(claim(now), "a.mp4");
}

TEST_F(ClipQueueTest, APressWhoseRowCouldNotBeRemovedIsNotTakenUpAgain) {
    const auto kept = queue->store_press("3", "2024-05-01T18:30:12", now).value();
    const auto failed = queue->store_press("4", "2024-05-01T18:30:13", now + 1s).value();
    {
        SQLite::Database other{(dir / "jobs.db").string(), SQLite::OPEN_READWRITE};
        // An exclusive transaction on a second connection keeps the queue from writing. It is
        // rolled back when the connection closes at the end of the block.
        other.exec("BEGIN EXCLUSIVE");
        queue->forget_press(failed);
    }
    EXPECT_THAT(log.lines().back(), testing::HasSubstr("could not forget press 2 yet"));
    // The next start removes the row; the one after finds it gone.
    for (int start = 0; start < 2; ++start) {
        restart();
        const auto presses = queue->stored_presses().value();
        ASSERT_EQ(presses.size(), 1) << start;
        EXPECT_EQ(presses[0].id, kept) << start;
    }
    SQLite::Database jobs{(dir / "jobs.db").string()};
    // Counts the rows in the file itself, since stored_presses could merely be leaving the
    // forgotten one out.
    EXPECT_EQ(jobs.execAndGet("SELECT count(*) FROM presses").getInt(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "forgotten-presses"));
}

TEST_F(ClipQueueTest, AClipQueuedWhileTheFileIsLockedTakesItsPressWithItWhenItIsStored) {
    const auto press = [&] { return queue->store_press("3", "2024-05-01T18:30:12", now).value(); };
    const Json record{{"file", (clip_dir / "a.mp4").string()}, {"filename", "a.mp4"}};
    ASSERT_TRUE(host::write_file(clip_dir / "a.mp4", "footage"));
    // Stored by a later call of this run, or by the next start after a kill.
    for (const bool killed : {false, true}) {
        const auto id = press();
        {
            SQLite::Database other{(dir / "jobs.db").string(), SQLite::OPEN_READWRITE};
            other.exec("BEGIN EXCLUSIVE");
            // The row cannot be written, but the ticket can, and it has to carry the press id
            // along with the clip.
            queue->add(record, id);
        }
        EXPECT_THAT(log.lines().back(),
                    testing::HasSubstr("could not queue the upload of a.mp4 yet, its ticket keeps"));
        if (killed) restart();
        // Asked before the claim, so this call or the restart must already have taken up the
        // ticket. Otherwise the press would be cut a second time.
        EXPECT_TRUE(queue->stored_presses().value().empty()) << killed;
        EXPECT_EQ(claim(now), "a.mp4") << killed;
        settle_claimed(JobStatus::Done, now);
    }
}

TEST_F(ClipQueueTest, APressKeepsTheNamesAndPlaceOfItsMergedFootageThroughARestart) {
    const auto id = queue->store_press("3", "2024-05-01T18:30:12", now).value();
    const core::CutOutput cut{dir / "stream-9001" / "merged_a.ts",
                              dir / "stream-9001" / "merged_a.pcm",
                              {1234ms, 45'850ms},
                              core::AudioAnswer::HasNone};
    queue->keep_cut(id, cut);
    restart();
    const auto kept = queue->stored_presses().value().at(0).cut;
    // The folder is dropped from both paths and the file names stay, as spare_buffers may rename
    // the folder at a start. The range and the audio answer are kept unchanged.
    EXPECT_EQ(kept, (core::CutOutput{"merged_a.ts", "merged_a.pcm", cut.cut, cut.footage_audio}));
}

TEST_F(ClipQueueTest, AFileOfTheFirstSchemaKeepsItsJobsAndTakesPresses) {
    // The fixture's queue is closed first, so that the table made by hand is what the restart
    // opens.
    queue.reset();
    {
        SQLite::Database old{(dir / "jobs.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
        old.exec(R"(
            CREATE TABLE jobs (
                id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, clip_name TEXT NOT NULL,
                payload TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending', attempts INTEGER NOT NULL DEFAULT 0,
                last_error TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
                due_at INTEGER NOT NULL);
            CREATE UNIQUE INDEX jobs_waiting ON jobs (clip_name) WHERE status NOT IN ('done', 'dead');
            INSERT INTO jobs (type, clip_name, payload, created_at, updated_at, due_at)
                VALUES ('VIDEO', 'old.mp4', '{}', 0, 0, 0);
            PRAGMA user_version = 1;)");
    }
    // Version 1 has no table for presses. Opening must add it without losing the waiting job,
    // whose due time of 0 lets it be claimed at once.
    restart();
    EXPECT_TRUE(queue->store_press("3", "2024-05-01T18:30:12", now));
    EXPECT_EQ(claim(now), "old.mp4");
    EXPECT_EQ(queue->stored_presses().value().size(), 1);
}

}  // namespace
}  // namespace mavlix::store
