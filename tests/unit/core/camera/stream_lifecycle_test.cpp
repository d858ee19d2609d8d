/*
 * Pins down two rules of the stream states: when a process exit counts as a death nobody asked
 * for, and what a dropped stream turns back into. Both tests call plain functions on hand-built
 * states, so no process runs. Dropped wraps the state it interrupted, which is why clearing its
 * flags can bring that state back.
 */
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
        {"stopping for a restart", Stopping{}, false},
        {"stopping for a restart, a duplicate held back", Stopping{false}, false},
        {"waiting to be recreated", RecreatePending{}, false},
        {"ended", Ended{}, false},
    };
    using enum StreamProcessKind;
    // An exit carries an exit code or a signal; unknown carries neither, and without that evidence
    // even Running is not judged to have died.
    const event::Exited killed{Ravure, 7, 1s, std::nullopt, 9}, failed{Ravure, 7, 1s, 1, std::nullopt},
        finished{Hls, 7, 1s, 0, std::nullopt}, unknown{Hls, 7, 1s, std::nullopt, std::nullopt};
    for (const auto& [name, state, death] : cases) {
        // How the process ended makes no difference: exit code 0 is as much a death as signal 9,
        // as long as the state expected it to keep running.
        for (const auto& exit : {killed, failed, finished}) EXPECT_EQ(died_unasked(state, exit), death) << name;
        EXPECT_FALSE(died_unasked(state, unknown)) << name;
    }
}

TEST(StreamLifecycle, ADropWithNeitherFlagLeftGivesBackTheStateItCutShort) {
    const auto cleared = [](StreamLifecycle state, std::initializer_list<bool Dropped::*> flags) {
        for (const auto flag : flags) clear_drop_flag(state, flag);
        return state;
    };
    const auto held_back = &Dropped::checks_stand_still, stopped = &Dropped::group_stopping;
    // With one flag cleared the other still holds the drop in force. Either flag may be the last
    // to go, so both orders must lead back to the same alternative.
    for (const Before before : {Before{Starting{}}, Before{Recreated{.late = true}}, Before{Running{}}}) {
        const auto index = before.index();
        const auto one = cleared(Dropped{before}, {stopped});
        ASSERT_TRUE(std::holds_alternative<Dropped>(one)) << index;
        EXPECT_TRUE(std::get<Dropped>(one).checks_stand_still) << index;
        for (const auto& flags : {std::initializer_list{held_back, stopped}, std::initializer_list{stopped, held_back}})
            EXPECT_EQ(cleared(Dropped{before}, flags).index(), index) << index;
    }
    // An index tells only which alternative is held, so the late mark inside Recreated needs its
    // own check.
    const auto late = cleared(Dropped{Recreated{.late = true}}, {held_back, stopped});
    EXPECT_TRUE(std::get<Recreated>(late).late) << "as it was";
    EXPECT_TRUE(std::holds_alternative<Stopping>(cleared(Stopping{}, {held_back, stopped})));
}

}  // namespace
}  // namespace mavlix::core
