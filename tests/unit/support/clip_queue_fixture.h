#pragma once

#include "host/files.h"
#include "store/jobs/clip_queue.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace mavlix::test {

/// A queue on a real "jobs.db", and real files for it to hold.
class ClipQueueFixture : public testing::Test {
protected:
    ClipQueueFixture() { restart(); }

    void restart() { queue.emplace(dir.path(), log.logger()); }

    void add(const std::string& name) {
        ASSERT_TRUE(host::write_file(clip_dir / name, "footage"));
        queue->add({{"file", (clip_dir / name).string()}, {"filename", name}});
    }

    /// The name of the clip whose turn it is; empty when there is none.
    std::string claim(WallTime when) {
        claimed = queue->claim(when).value().value_or(core::JobRow{});
        return claimed.clip_name;
    }

    void settle_claimed(core::JobStatus status, WallTime when) {
        claimed.status = status;
        claimed.updated_at = when;
        ASSERT_TRUE(queue->settle(claimed));
    }

    const ScratchDir dir;
    const std::filesystem::path clip_dir = dir / "output";
    const WallTime now = wall_now();
    CapturedLog log;
    std::optional<store::ClipQueue> queue;
    core::JobRow claimed;
};

}  // namespace mavlix::test
