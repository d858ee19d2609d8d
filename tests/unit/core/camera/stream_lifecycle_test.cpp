#include "core/stream/stream_lifecycle.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

using namespace lifecycle;

TEST(StreamLifecycle, AnEndIsADeathUnlessOurOwnStopMayHaveCausedIt) {
    const struct {
        std::string_view name;
        StreamLifecycle state;
        bool death;
    } cases[]{
        {"starting", Starting{}, true},
        {"recreated", Recreated{}, true},
        {"recreated and reported late", Recreated{.late = true}, true},
        {"running", Running{}, true},
        {"dropped", Dropped{Running{}}, false},
        {"dropped, a duplicate held back", Dropped{Running{}, false, true}, false},
        {"dropped, the group stopped", Dropped{Running{}, true, false}, false},
        {"dropped, a duplicate held back and the group stopped", Dropped{Starting{}, false, false}, true},
        {"stopping for a restart", Stopping{}, false},
        {"stopping for a restart, a duplicate held back", Stopping{false}, false},
        {"waiting to be recreated", RecreatePending{}, false},
        {"ended", Ended{}, false},
    };
    using enum StreamProcessKind;
    const event::Exited killed{Ravure, 7, 1s, std::nullopt, 9}, failed{Ravure, 7, 1s, 1, std::nullopt},
        finished{Hls, 7, 1s, 0, std::nullopt}, unknown{Hls, 7, 1s, std::nullopt, std::nullopt};
    for (const auto& [name, state, death] : cases) {
        for (const auto& exit : {killed, failed, finished}) EXPECT_EQ(died_unasked(state, exit), death) << name;
        EXPECT_FALSE(died_unasked(state, unknown)) << name;
    }
}

}  // namespace
}  // namespace mavlix::core
