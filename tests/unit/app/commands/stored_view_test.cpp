#include "app/commands/stored_view.h"

#include "host/files.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

TEST(StoredView, ShowsWhatItCanOfMalformedRecords) {
    const test::ScratchDir dir;
    auto settings = store::SettingsStore::open(dir / "config.json", "", test::CapturedLog{}.logger());
    const auto stored = Json::parse(R"({
        "club-details": {"_id": "../outside", "name": 5, "location": [51.0]},
        "courts-list": [{"_id": "a", "button": true}, 7],
        "sponsors-list": [{"_id": "pictured"}, {"_id": "plain"}],
        "camera-list": [{"hostname": "h", "port": 80, "password": null}],
        "camera-mappings": {"not": "a list"},
        "preview-mode": "FULL",
        "user": {"courts": "4", "sponsors": "4"}})");
    for (const auto& [key, value] : stored.items()) ASSERT_TRUE(settings.set(key, value));
    for (const auto* file : {"outside.png", "clubs/other.png", "sponsors/pictured.png"})
        ASSERT_TRUE(host::write_file(dir / file, "picture"));

    link::UiState ui;
    sync_ui_from_store(settings, {}, ui);

    const auto shown = ui.snapshot();
    EXPECT_EQ(shown.club_entry, (link::ClubEntry{"../outside", "", "", "", "51.0", std::nullopt}));
    EXPECT_EQ(shown.court_buttons, (link::TextPairs{{"a", ""}, {"", ""}}));
    EXPECT_TRUE(shown.sponsors.at(0).image_path);
    EXPECT_FALSE(shown.sponsors.at(1).image_path);
    EXPECT_EQ(shown.cameras.at(0), (link::CameraEntry{"h", "80", "", ""}));
    EXPECT_TRUE(shown.mappings.empty());
    EXPECT_EQ(shown.preview_mode, "keyframe");
    EXPECT_EQ(shown.court_limit, 4U);
    EXPECT_EQ(shown.sponsor_limit, std::nullopt);
}

}  // namespace
}  // namespace mavlix::app
