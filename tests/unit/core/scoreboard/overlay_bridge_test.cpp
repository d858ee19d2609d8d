/*
 * Drives the bridge as a state machine: its calls return effects, and the tests read those instead
 * of fetching anything. A fetch effect carries a generation, which goes back into fetch_done as
 * the answer to that very fetch. So a case is a chain in which the effects of one call feed the
 * next.
 */
#include "core/scoreboard/overlay_bridge.h"

#include "support/actions.h"

#include <gmock/gmock.h>

namespace mavlix::core::scoreboard {
namespace {

using test::holds;
using test::only;

FrameInfo frame(std::string hash, PictureSize size = {4, 2}) { return {std::move(hash), size}; }

std::uint64_t fetch_in(const OverlayBridgeEffects& effects) { return only<overlay::Fetch>(effects).at(0).generation; }

TEST(OverlayBridge, ABurstOfPointsCostsOneMoreFetchForTheNewest) {
    ScoreboardOverlayBridge bridge;
    const auto first = fetch_in(bridge.attach("s", "url"));
    // The first fetch is still out, so these start nothing. The newest tag is remembered, and the
    // empty one after it does not erase t2.
    for (const auto& tag : {ScoreboardOverlayBridge::Tag{"t1"}, {"t2"}, {}})
        EXPECT_TRUE(bridge.refresh("s", tag).empty());

    const auto attached = bridge.fetch_done("s", first, frame("a"));
    EXPECT_EQ(only<overlay::ForcedResult>(attached).at(0).size, (PictureSize{4, 2}));

    const auto refreshed = bridge.fetch_done("s", fetch_in(attached), frame("b"));
    EXPECT_TRUE(holds<overlay::Publish>(refreshed));
    EXPECT_FALSE(holds<overlay::Fetch>(refreshed) || holds<overlay::ForcedResult>(refreshed));
    // The second fetch stood for t2, so asking for t2 again costs nothing, while any other tag,
    // even the older t1, does.
    EXPECT_TRUE(bridge.refresh("s", "t2").empty());
    EXPECT_TRUE(holds<overlay::Fetch>(bridge.refresh("s", "t1")));
}

TEST(OverlayBridge, KeepsTheLastGoodFrameAndAsksAgainForAVersionThatFailed) {
    const std::pair<Result<FrameInfo>, const char*> cases[]{
        {frame("a"), nullptr},
        {frame("b", {2, 4}), "keeping last frame. Overlay frame dimensions changed from 4x2 to 2x4"},
        {fail("why"), "keeping last frame. why"},
    };
    for (const auto& [fetched, warning] : cases) {
        ScoreboardOverlayBridge bridge;
        bridge.fetch_done("s", fetch_in(bridge.attach("s", "url")), frame("a"));
        const auto effects = bridge.fetch_done("s", fetch_in(bridge.refresh("s", "t")), fetched);
        EXPECT_FALSE(holds<overlay::Publish>(effects));
        // An unchanged picture settles version t, so no new fetch. A failed fetch or a frame of
        // another size leaves t open, and the same tag must fetch again.
        EXPECT_EQ(holds<overlay::Fetch>(bridge.refresh("s", "t")), warning != nullptr);
        if (warning) EXPECT_THAT(only<LogLine>(effects).at(0).text, testing::EndsWith(warning));
    }
}

TEST(OverlayBridge, OnlyTheFetchInFlightCounts) {
    ScoreboardOverlayBridge bridge;
    const auto stale = fetch_in(bridge.attach("s", "url"));
    bridge.detach("s");
    EXPECT_TRUE(bridge.refresh("s", {}).empty());

    const auto current = fetch_in(bridge.attach("s", "url"));
    // Both fetches belong to session "s", so the generation alone tells them apart. The late
    // answer must also leave the current fetch waiting, or the next line would publish nothing.
    EXPECT_FALSE(holds<overlay::Publish>(bridge.fetch_done("s", stale, frame("a"))));
    EXPECT_TRUE(holds<overlay::Publish>(bridge.fetch_done("s", current, frame("b"))));
}

TEST(OverlayBridge, DetachingAllEndsEverySessionInOrderAndForgetsItsFetches) {
    ScoreboardOverlayBridge bridge;
    EXPECT_TRUE(bridge.detach_all().empty());

    const auto second = fetch_in(bridge.attach("s2", "url"));
    bridge.attach("s1", "url");
    std::vector<std::string> detached;
    // The order is that of the session ids, not of attaching: s2 was attached first.
    for (const auto& detach : only<overlay::Detach>(bridge.detach_all())) detached.push_back(detach.session_id);
    EXPECT_THAT(detached, testing::ElementsAre("s1", "s2"));

    EXPECT_TRUE(bridge.detach_all().empty());
    EXPECT_TRUE(bridge.refresh("s2", {}).empty());
    EXPECT_TRUE(holds<overlay::Discard>(bridge.fetch_done("s2", second, frame("a"))));
}

}  // namespace
}  // namespace mavlix::core::scoreboard
