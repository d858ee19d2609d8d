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

TEST(LinkSlots, OnlyTheWindowGetsASlotWhenAllAreTaken) {
    LinkSlots slots;
    std::vector<std::uint64_t> strays;
    for (std::size_t n = 0; n < LinkSlots::most; ++n) strays.push_back(slots.take(false, activity(false)).value().id);
    EXPECT_FALSE(slots.take(false, activity(false)));

    const auto window = slots.take(true, activity(false));
    ASSERT_TRUE(window);
    EXPECT_FALSE(slots.started(strays.front(), {}));  // the oldest gave way
    EXPECT_TRUE(slots.started(strays[1], {}));
    EXPECT_FALSE(slots.take(false, activity(false)));

    slots.release(strays[1]);
    EXPECT_TRUE(slots.take(false, activity(false)));
}

}  // namespace
}  // namespace mavlix::app
