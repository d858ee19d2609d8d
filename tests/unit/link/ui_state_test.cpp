#include "link/ui_state.h"

#include "link/mapping_tile.h"

#include <gtest/gtest.h>

namespace mavlix::link {
namespace {

constexpr auto noon = Instant{} + 1'741'003'200'000ms;

std::string toast_texts(const UiState& ui) {
    std::string texts;
    for (const auto& toast : ui.snapshot().toasts) texts += toast.text;
    return texts;
}

CameraEntry camera(std::string hostname) { return {std::move(hostname), "80", "", ""}; }

TEST(UiState, KeepsOnlyTheNewestToastsAndPresses) {
    UiState ui;
    for (int n = 1; n <= 7; ++n) ui.push_toast(std::to_string(n), ToastKind::Info, noon, n * 1s);
    EXPECT_EQ(toast_texts(ui), "34567");
    ui.expire_toasts(noon + 4s);
    EXPECT_EQ(toast_texts(ui), "567");

    for (int n = 1; n <= 21; ++n) ui.push_button_log(std::to_string(n), false);
    EXPECT_EQ(ui.snapshot().button_log.front().first, "21");
    EXPECT_EQ(ui.snapshot().button_log.back().first, "2");
}

TEST(UiState, AReceivedSnapshotLosesNeitherOwnToastsNorAnUnhandledShowRequest) {
    UiState service;
    UiState window;
    for (const auto* text : {"A", "B"}) service.push_toast(text, ToastKind::Info, noon, 3s);
    window.apply_snapshot({.show_requested = true});
    for (const auto* text : {"B", "C"}) window.push_toast(text, ToastKind::Info, noon, 3s);

    window.apply_snapshot(service.snapshot());

    EXPECT_EQ(toast_texts(window), "ABC");
    EXPECT_TRUE(window.snapshot().show_requested);

    for (const auto* text : {"D", "E", "F", "G"}) service.push_toast(text, ToastKind::Info, noon, 3s);
    window.apply_snapshot(service.snapshot());
    EXPECT_EQ(toast_texts(window), "BDEFGC") << "A, let go by the service, is not the window's own";
}

TEST(UiState, ABusyMarkEndsWithItsWorkEvenWhenThatFailsByAnException) {
    UiState ui;
    const auto work = [&] {
        const auto busy = ui.hold_club_busy();
        EXPECT_TRUE(ui.snapshot().club_busy);
        throw std::bad_alloc{};
    };
    EXPECT_THROW(work(), std::bad_alloc);
    EXPECT_FALSE(ui.snapshot().club_busy);
}

TEST(UiState, AConfiguredCameraIsNeverListedAsDiscovered) {
    UiState ui;
    ui.set_cameras({camera("a")});
    ui.set_discovered({camera("a"), camera("b"), camera("c")});
    EXPECT_EQ(ui.snapshot().discovered, (std::vector{camera("b"), camera("c")}));
    ui.set_cameras({camera("a"), camera("b")});
    EXPECT_EQ(ui.snapshot().discovered, std::vector{camera("c")});
}

TEST(UiState, CutsWhatPeersSendForDisplayAndKeepsWhatCanBeSavedWhole) {
    const std::string long_text(600, 'x');
    const auto cut = [](const std::string& text) { return text.size() < 600 && text.ends_with("\u2026"); };
    UiState ui;
    ui.apply_cached_club_data({.club_entry = {.name = long_text, .address = long_text}, .courts = {{"c", long_text}}});
    ui.set_tiles({{.port = 9001, .court = long_text, .detail = long_text}});
    ui.set_tile_status(9001, TileStatus::Down, long_text);
    ui.push_button_log(long_text, true);
    ui.set_sign_in_refused(long_text);
    ui.set_address_suggestions({{"place", long_text}, {long_text, "id too long to send back"}});
    ui.set_discovered({camera("found"), {"found-too", "80", long_text, ""}});
    ui.set_cameras({{"camera", "80", long_text, long_text}});
    ui.set_mappings({{long_text, long_text}});

    const auto shown = ui.snapshot();
    EXPECT_TRUE(cut(shown.tiles.at(9001).court));
    EXPECT_TRUE(cut(shown.tiles.at(9001).detail));
    EXPECT_TRUE(cut(shown.button_log.front().first));
    EXPECT_TRUE(cut(shown.auth_message));
    EXPECT_EQ(shown.address_suggestions.size(), 1);
    EXPECT_TRUE(cut(shown.address_suggestions.front().second));
    EXPECT_EQ(shown.discovered, std::vector{camera("found")});

    EXPECT_EQ(shown.cameras.front().username, long_text);
    EXPECT_EQ(shown.cameras.front().password, long_text);
    EXPECT_EQ(shown.mappings.front(), std::pair(long_text, long_text));
    EXPECT_EQ(shown.club_entry.address, long_text);
    EXPECT_EQ(shown.courts.front().second, long_text);
}

TEST(UiState, AStoredListLongerThanACommandMaySaveIsShownInPart) {
    UiState ui;
    ui.set_cameras(std::vector<CameraEntry>(1001));
    ui.set_mappings(TextPairs(1000));
    EXPECT_EQ(ui.snapshot().cameras.size(), 1000u);
    EXPECT_EQ(ui.snapshot().partial, std::vector<std::string>{"cameras"});
    ui.set_cameras(std::vector<CameraEntry>(2));
    EXPECT_TRUE(ui.snapshot().partial.empty());
}

TEST(UiState, CountsAddressPicksUntilASignOut) {
    UiState ui;
    ui.set_encoder("libx264");
    ui.set_address_pick("Here", 1, 2);
    ui.set_address_pick("There", 48.0, -1e-7);
    EXPECT_EQ(ui.snapshot().address_pick, (AddressPick{2, "There", "48", "-0.0000001"}));

    ui.reset_account_state();
    Snapshot fresh;
    fresh.encoder = "libx264";
    EXPECT_EQ(ui.snapshot(), fresh);
}

TEST(UiState, TilesAreNamedByCourtThenCameraAndKeepTheirDetail) {
    UiState ui;
    ui.set_tiles({tile_from_mapping(1, {{"courtName", "Centre"}, {"deviceName", "cam"}}),
                  tile_from_mapping(2, {{"courtName", 5}, {"deviceName", "cam"}}), tile_from_mapping(3, Json{})});
    ui.set_tile_status(1, TileStatus::Down, "Unreachable");
    ui.set_tile_status(1, TileStatus::Reconnecting, std::nullopt);
    ui.set_tile_status(4, TileStatus::Live, "");

    EXPECT_EQ(ui.snapshot().tiles.at(1).detail, "Unreachable");
    const char* labels[]{"Centre", "cam", "Camera", "Port 4"};
    for (CourtPort port = 1; port <= 4; ++port) EXPECT_EQ(ui.court_label(port), labels[port - 1]);
}

}  // namespace
}  // namespace mavlix::link
