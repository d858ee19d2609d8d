#include "app/uploads/retention.h"

#include "support/clip_queue_fixture.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

using core::JobStatus;
using std::chrono::days;

class Retention : public test::ClipQueueFixture {
protected:
    std::vector<std::string> left_after(Duration time) {
        sweep_clips(*queue, clip_dir, log.logger(), now + time);
        std::vector<std::string> names;
        for (const auto& file : host::walk_files(clip_dir)) names.push_back(file.stem().string());
        std::ranges::sort(names);
        return names;
    }
};

TEST_F(Retention, EachKindOfClipGoesInItsTimeAndOneThatWaitsNever) {
    const std::pair<const char*, JobStatus> jobs[]{
        {"again.mp4", JobStatus::Done}, {"done.mp4", JobStatus::Done}, {"dead.mp4", JobStatus::Dead}};
    for (const auto& [name, status] : jobs) {
        add(name);
        claim(now);
        settle_claimed(status, now);
    }
    add("again.mp4");
    ASSERT_TRUE(host::write_file(clip_dir / "orphan.mp4", ""));
    ASSERT_TRUE(host::write_file(clip_dir / "notes.txt", ""));

    using testing::ElementsAre;
    EXPECT_THAT(left_after(days{7} - 1h), ElementsAre("again", "dead", "done", "notes", "orphan"));
    EXPECT_THAT(left_after(days{7}), ElementsAre("again", "dead", "notes", "orphan"));
    EXPECT_THAT(left_after(days{30} - 1h), ElementsAre("again", "dead", "notes", "orphan"));
    EXPECT_THAT(left_after(days{30} + 1h), ElementsAre("again", "notes"));
    EXPECT_THAT(queue->list().value(), testing::Each(testing::Field(&core::JobRow::clip_name, "again.mp4")));
}

TEST_F(Retention, RemovesNothingWhileTheQueueCannotBeRead) {
    ASSERT_TRUE(host::create_directories(dir / "jobs.db"));
    ASSERT_TRUE(host::write_file(clip_dir / "unknown.mp4", ""));
    EXPECT_EQ(left_after(days{365}).size(), 1);
}

}  // namespace
}  // namespace mavlix::app
