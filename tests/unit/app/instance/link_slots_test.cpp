#include "app/instance/link_slots.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

std::shared_ptr<link::LinkActivity> activity(bool in_frame) {
    auto made = std::make_shared<link::LinkActivity>();
    made->in_frame = in_frame;
    return made;
}

TEST(LinkSlots, TheOldestIdleStrayGivesWayToTheWindow) {
    // Oldest first: 'w' a window, 'f' a stray in the middle of a frame, 'i' an idle stray.
    const struct {
        std::string_view open;
        std::optional<std::size_t> gives_way;
    } cases[]{{"fwif", 2}, {"wfif", 2}, {"ffi", 2}, {"ii", 0}, {"wff", 1}, {"ww", std::nullopt}, {"", std::nullopt}};
    for (const auto& [open, gives_way] : cases) {
        std::vector<LinkSlots::Open> links;
        for (const auto kind : open) links.push_back({links.size(), kind == 'w', activity(kind == 'f'), {}});
        EXPECT_EQ(LinkSlots::giving_way(links), gives_way) << open;
    }
}

TEST(LinkSlots, OnlyTheWindowGetsASlotWhenAllAreTakenAndTheFirstToComeGivesWay) {
    LinkSlots slots;
    // Their checks end in any order: the last to come is given its slot first.
    std::uint64_t came = LinkSlots::most + 1;
    for (std::size_t n = 0; n < LinkSlots::most; ++n) ASSERT_TRUE(slots.take(--came, false, activity(false)));
    EXPECT_FALSE(slots.take(100, false, activity(false)));

    EXPECT_TRUE(slots.take(101, true, activity(false)));
    EXPECT_FALSE(slots.started(1, {}));  // the first to come gave way
    EXPECT_TRUE(slots.started(2, {}));
    EXPECT_FALSE(slots.take(102, false, activity(false)));

    slots.release(2);
    EXPECT_TRUE(slots.take(103, false, activity(false)));
}

}  // namespace
}  // namespace mavlix::app
