/*
 * Stores shared settings with a stamp, then opens a second store on the same file and compares
 * what it reads. Reading through a new store shows what reached the disk, not what the first one
 * holds in memory.
 */
#include "app/account/settings_sync.h"

#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

TEST(StoreSetting, KeepsTheStampAndMappingsInTheFormThatTheStationReads) {
    const test::ScratchDir dir;
    const test::CapturedLog log;
    auto settings = store::SettingsStore::open(dir / "config.json", "", log.logger());
    // The protocol and the cameras are kept exactly as given, leading space included. Mappings are
    // put in order: a microphone of 7 is no object and becomes null, while one with a gain of 2 is
    // cut to 1 and given the delay of 0 that it lacked.
    const struct {
        SharedSetting setting;
        const char *given, *stored;
    } cases[]{
        {shared_settings::protocol, R"(" UDP")", R"(" UDP")"},
        {shared_settings::cameras, R"([{"microphone":7}])", R"([{"microphone":7}])"},
        {shared_settings::mappings, R"([{"microphone":7},{"microphone":{"gain":2}}])",
         R"([{"microphone":null},{"microphone":{"gain":1,"delayMs":0}}])"},
    };
    for (const auto& [setting, given, stored] : cases) {
        ASSERT_TRUE(store_setting(settings, setting, {*parse_json(given), "2025-03-14T09:26:53.589Z"}));
        const auto reopened = store::SettingsStore::open(dir / "config.json", "", log.logger());
        EXPECT_EQ(json_text(reopened.get(setting.store_key)), stored) << given;
        EXPECT_EQ(reopened.get(store::keys::stamp_of(setting.store_key)), "2025-03-14T09:26:53.589Z");
    }
}

}  // namespace
}  // namespace mavlix::app
