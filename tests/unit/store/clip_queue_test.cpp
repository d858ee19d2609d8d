#include "support/clip_queue_fixture.h"

namespace mavlix::store {
namespace {

using core::JobStatus;
using ClipQueueTest = test::ClipQueueFixture;

TEST_F(ClipQueueTest, AFailingClipWaitsItsTurnBehindFreshOnes) {
    add("a.mp4");
    const auto fail_claimed = [&] {
        return queue->settle(after_attempt(claimed, core::UploadFailure{"no", true}, now));
    };

    ASSERT_EQ(claim(now), "a.mp4");
    ASSERT_TRUE(fail_claimed());
    add("b.mp4");
    ASSERT_EQ(claim(now), "b.mp4");
    settle_claimed(JobStatus::Done, now);
    ASSERT_EQ(claim(now), "a.mp4");
    ASSERT_TRUE(fail_claimed());

    restart();
    EXPECT_EQ(claim(now + 59s), "");
    EXPECT_EQ(claim(now + 60s), "a.mp4");
    EXPECT_EQ(claimed.attempts, 2);
}

TEST_F(ClipQueueTest, AClaimEndsAfterTwentyMinutesOrARestartOrWhenTheClockIsPutBack) {
    add("a.mp4");
    ASSERT_EQ(claim(now), "a.mp4");
    EXPECT_EQ(claim(now + 19min), "");
    EXPECT_EQ(claim(now + 20min), "a.mp4");
    restart();
    EXPECT_EQ(claim(now + 20min), "a.mp4");
    EXPECT_EQ(claim(now - 24h), "a.mp4");
    EXPECT_EQ(queue->list()->size(), 1);
}

TEST_F(ClipQueueTest, ANameThatWasUploadedCanBeQueuedAgain) {
    for (int round = 0; round < 2; ++round) {
        add("a.mp4");
        ASSERT_EQ(claim(now), "a.mp4");
        settle_claimed(JobStatus::Done, now);
    }
}

TEST_F(ClipQueueTest, ADamagedFileIsRebuiltWithExactlyTheClipsThatWaited) {
    for (const std::size_t intact : {0, 100, 4096}) {
        add("uploaded.mp4");
        claim(now);
        settle_claimed(JobStatus::Done, now);
        add("waiting.mp4");
        queue.reset();

        auto bytes = host::read_file(dir / "jobs.db").value();
        bytes.replace(intact, bytes.npos, bytes.size() - intact, 'x');
        ASSERT_TRUE(host::write_file(dir / "jobs.db", bytes));
        restart();

        EXPECT_EQ(claim(now), "waiting.mp4") << intact;
        settle_claimed(JobStatus::Done, now);
        EXPECT_EQ(claim(now), "") << intact;
    }
}

TEST_F(ClipQueueTest, AClipForWhichNothingCouldBeWrittenIsStoredOnceThatWorksAgain) {
    ASSERT_TRUE(host::create_directories(dir / "jobs.db"));
    ASSERT_TRUE(host::write_file(dir / "pending-uploads", "in the way"));
    add("a.mp4");
    EXPECT_EQ(log.lines().back(), "[Jobs] jobs.db is unavailable; clip saved but not queued");
    EXPECT_FALSE(queue->claim(now));

    std::filesystem::remove(dir / "jobs.db");
    std::filesystem::remove(dir / "pending-uploads");
    EXPECT_EQ(claim(now), "a.mp4");
    EXPECT_TRUE(std::filesystem::exists(dir / "pending-uploads" / "a.mp4.json"));
}

}  // namespace
}  // namespace mavlix::store
