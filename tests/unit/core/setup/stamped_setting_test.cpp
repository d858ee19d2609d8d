/*
 * Decides which of two stamped copies of a setting is kept, and whether a value has the shape its
 * setting needs. The first argument of decide_sync is the side that pushes when it wins and pulls
 * when it loses.
 */
#include "core/setup/stamped_setting.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(SettingsSync, TheNewerCopyWinsAndAnIncompleteOneLoses) {
    // With its offset this is 08:00 UTC, an hour before `later`.
    const std::string earlier = "2025-03-14T10:00:00.000+02:00";  // sorts after `later` as a text
    const std::string later = "2025-03-14T09:00:00.000Z";
    const struct {
        StampedSetting winner, loser;
    } cases[]{{{"UDP", later}, {"TCP", earlier}}, {{"UDP", earlier}, {nullptr, later}},
              {{"UDP", earlier}, {"TCP", ""}},    {{"UDP", earlier}, {"TCP", "soon"}},
              {{"UDP", ""}, {nullptr, ""}},       {{Json::array(), later}, {Json::array({1}), earlier}}};
    // Running each pair both ways shows that the winner does not depend on the side it is on. A
    // null value loses even with the later stamp, and an unreadable stamp loses like a missing
    // one. An empty list with the later stamp does win.
    for (const auto& [winner, loser] : cases) {
        EXPECT_EQ(decide_sync(winner, loser), SyncStep::Push) << loser.stamp;
        EXPECT_EQ(decide_sync(loser, winner), SyncStep::Pull) << loser.stamp;
        EXPECT_EQ(decide_sync(winner, winner), SyncStep::Nothing);
    }
}

TEST(SettingsSync, TheStoresEmptyDefaultIsNeverPushed) {
    EXPECT_EQ(decide_sync({Json::array(), ""}, {nullptr, ""}), SyncStep::Nothing);
}

TEST(SettingsSync, KnowsACopyThatTheStationCannotRead) {
    using enum SettingShape;
    const auto list = Json::parse(R"([{"courtId":"a"},{}])");
    const struct {
        Json value;
        SettingShape shape;
        bool fits;
    } cases[]{{"UDP", Text, true},
              {1, Text, false},
              {list, Mappings, true},
              {Json::array(), Cameras, true},
              {"garbage", Mappings, false},
              {list[0], Mappings, false},
              {Json::array({list[0], "x"}), Cameras, false}};
    for (const auto& [value, shape, fits] : cases) EXPECT_EQ(has_shape(value, shape), fits) << json_text(value);
}

}  // namespace
}  // namespace mavlix::core
