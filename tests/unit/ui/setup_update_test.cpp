/*
 * Checks how the setup tabs turn station snapshots and the operator's input into form rows, toasts
 * and commands. The tests fill `station`, publish it, feed messages to the model and compare the
 * outcome. What was typed must survive snapshots that leave the underlying data alone, and give
 * way when that data changes. sent() empties the queue, so a comparison covers the commands since
 * the previous call.
 */
#include "ui/app_fixture.h"

namespace mavlix::ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SetupUpdate : public test::AppFixture {
protected:
    // Publishes first, so that the tab opens on the current station.
    void open(Tab tab) {
        publish();
        update(TabSelected{tab});
    }

    std::vector<std::string> court_names() const {
        std::vector<std::string> names;
        for (const auto& row : app.court_rows) names.push_back(row.name);
        return names;
    }
};

TEST_F(SetupUpdate, ListsCourtsByButtonAndKeepsEditsUntilTheCourtsChange) {
    // Buttons sort as numbers, so 2 comes before 10, which as text would be the other way round.
    // The court without a button and the one whose button is no number come last.
    station.courts = {{"a", "Ten"}, {"b", "None"}, {"c", "Two"}, {"d", "Letter"}};
    station.court_buttons = {{"a", "10"}, {"c", "2"}, {"d", "x"}};
    open(Tab::Courts);
    EXPECT_THAT(court_names(), ElementsAre("Two", "Ten", "None", "Letter"));

    update(CourtNameEdited{0, "Typed"});
    // A new snapshot in which the courts are the same must not rebuild the rows.
    station.encoder = "something else changed";
    publish();
    EXPECT_EQ(court_names().front(), "Typed");

    // A changed button is a change to the courts: the rows are built anew, and "Typed" goes back
    // to "Two".
    station.court_buttons.emplace_back("b", "1");
    publish();
    EXPECT_THAT(court_names(), ElementsAre("None", "Two", "Ten", "Letter"));
}

TEST_F(SetupUpdate, DeletesOnlySavedRowsAtTheServiceAndIgnoresRowsThatAreGone) {
    station.courts = {{"a", "One"}};
    station.sponsors = {{.id = "s"}};
    open(Tab::Courts);
    open(Tab::Sponsors);
    // In both lists the added row is row 1 and was never saved, so deleting it sends nothing.
    // Deleting row 0 sends the one command, and the later presses on row 0 find an empty list.
    // There were never any mappings or cameras, so the last two steps also point at nothing.
    const Message steps[]{CourtAddPressed{},
                          CourtDeletePressed{1},
                          CourtDeletePressed{0},
                          CourtDeletePressed{0},
                          CourtSavePressed{0},
                          SponsorAddPressed{},
                          SponsorDeletePressed{1},
                          SponsorDeletePressed{0},
                          SponsorSavePressed{0},
                          MappingDeletePressed{0},
                          CameraFieldEdited{0, CameraField::Host, "gone"}};
    for (const auto& step : steps) update(step);
    EXPECT_EQ(sent(), (Commands{link::DeleteCourt{"a"}, link::DeleteSponsor{"s"}}));
}

TEST_F(SetupUpdate, GivesAPickedLogoToItsOwnSponsorOrToNone) {
    // While the dialog for "a" is open, a row is added, or "a" is deleted in the window, or "a"
    // vanishes from the station. In the last two cases row 0 is "b" by the time of the save, and
    // must not receive the picture meant for "a".
    const struct {
        std::function<void()> meanwhile;
        link::SaveSponsor expected;
    } cases[]{
        {[&] { update(SponsorAddPressed{}); }, {.id = "a", .image_path = "picked.png"}},
        {[&] { update(SponsorDeletePressed{0}); }, {.id = "b"}},
        {[&] { station.sponsors.erase(station.sponsors.begin()); }, {.id = "b"}},
    };
    for (const auto& [meanwhile, expected] : cases) {
        // The third case erases from this list, so it is filled again for each.
        station.sponsors = {{.id = "a"}, {.id = "b", .image_path = "saved.png"}};
        open(Tab::Sponsors);
        const auto dialog = std::get<PickImage>(update(SponsorImageChoosePressed{0}));
        meanwhile();
        publish();
        update(dialog.picked("picked.png"));
        update(SponsorSavePressed{0});
        // Deleting "a" sends a command of its own, so only the last one counts. For "b" no image
        // is expected, as "saved.png" was not picked here.
        EXPECT_EQ(sent().back(), link::Command{expected});
    }
}

TEST_F(SetupUpdate, RefusesToSaveAListThatCameInPartAndSaysWhy) {
    // The mappings came whole, so they can still be saved, though the camera they name is on the
    // partial list.
    station.cameras = {{"a", "80", "", ""}};
    station.mappings = {{"c", "a"}};
    station.partial = {"cameras"};
    open(Tab::Cameras);
    update(CamerasSavePressed{});
    open(Tab::StreamMaps);
    update(MappingsSavePressed{});
    EXPECT_EQ(sent(), (Commands{link::Discover{}, link::SaveMappings{{station.mappings}}}));  // the tab asks for a scan
    const auto toasts = shared.ui_state.snapshot().toasts;
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front().text,
              "The station has more cameras than it can show here, so this window cannot save them");
}

TEST_F(SetupUpdate, AddsDiscoveredCamerasOnceAndKeepsWhatWasTyped) {
    station.cameras = {{"10.0.0.1", "80"}};
    station.discovered = {{"10.0.0.2", "80"}};
    open(Tab::Cameras);
    update(CameraFieldEdited{1, CameraField::Pass, "secret"});
    update(CameraAddPressed{});
    update(CameraFieldEdited{2, CameraField::Host, "10.0.0.3"});

    // The hosts ending in 2 and 3 already have rows, one found and one typed, so only 4 is new.
    // Publishing twice shows that it is not added again.
    station.discovered = {{"10.0.0.2", "80"}, {"10.0.0.3", "80"}, {"10.0.0.4", "80"}};
    publish();
    publish();
    update(CamerasSavePressed{});
    // The typed row keeps its empty port, although the scan found that host on port 80.
    const link::SaveCameras all{
        {{{"10.0.0.1", "80"}, {"10.0.0.2", "80", "", "secret"}, {"10.0.0.3"}, {"10.0.0.4", "80"}}}};
    EXPECT_EQ(sent(), (Commands{link::Discover{}, all}));
}

TEST_F(SetupUpdate, SearchesForTheLastAddressTypedInOneSessionPerPick) {
    // Feeds one edit and gives the message that would start the search after a pause, or nothing
    // when no search is due.
    const auto type = [&](const std::string& text) -> std::optional<Message> {
        const auto effect = update(ClubAddressEdited{text});
        const auto* later = std::get_if<SendLater>(&effect);
        return later ? std::optional{later->message} : std::nullopt;
    };
    EXPECT_FALSE(type("without a key"));
    station.places_available = true;
    open(Tab::Club);
    // Two characters are too few once the spaces are trimmed, though they take four bytes in
    // UTF-8; three are enough below.
    EXPECT_FALSE(type(" äö "));

    // The later edit makes the first message stale, so delivering it must not search.
    const auto overtaken = type("äöü").value();
    type("ä");
    update(overtaken);
    EXPECT_THAT(sent(), IsEmpty());

    // A session is named after the time and the number of edits at its start, both in hexadecimal.
    // Edits that led to no search count too, which makes " River " the fifth.
    const auto session = [start = now.time_since_epoch().count()](int later_ms, int edits) {
        return fmt::format("{:x}{:x}", start + later_ms, edits);
    };
    update(type(" River ").value());
    // Time moves on inside the session, yet "Rivers" and the pick keep its name. The pick ends it,
    // so "Hill", the seventh edit, opens another with the later time.
    now += 1ms;
    update(type("Rivers").value());
    update(AddressSuggestionPicked{"place"});
    update(type("Hill").value());
    EXPECT_EQ(sent(),
              (Commands{link::SearchAddress{"River", session(0, 5)}, link::SearchAddress{"Rivers", session(0, 5)},
                        link::PickAddress{"place", session(0, 5)}, link::SearchAddress{"Hill", session(1, 7)}}));
}

TEST_F(SetupUpdate, TakesEachAddressPickOnceAlsoAfterASignOut) {
    station.address_pick = {2, "River Road", "51.5", "-0.1"};
    // The pick reaches the club form even though another tab is open.
    open(Tab::Streams);
    EXPECT_EQ(app.club_edit.lat, "51.5");
    update(ClubAddressEdited{"River Road 7"});
    // The same pick comes again with this snapshot and must not overwrite the edit.
    publish();
    EXPECT_EQ(app.club_edit.address, "River Road 7");

    station.address_pick.reset();
    publish();
    // After the pick was cleared, the numbers may start over, so 1 must be taken although 2 came
    // before it.
    station.address_pick = {1, "Hill Street", "1", "2"};
    publish();
    EXPECT_EQ(app.club_edit.address, "Hill Street");
}

TEST_F(SetupUpdate, KeepsTheClubFormUntilTheStoredClubChanges) {
    open(Tab::Club);
    update(ClubNameEdited{"Typed"});
    update(ClubLogoPicked{"logo.png"});
    publish();
    update(ClubSavePressed{});
    // A new stored name replaces the whole form: the second save has neither the typed name nor
    // the picked logo.
    station.club_entry.name = "Stored";
    publish();
    update(ClubSavePressed{});
    EXPECT_EQ(sent(), (Commands{link::SaveClub{.name = "Typed", .image_path = "logo.png"}, link::SaveClub{"Stored"}}));
}

}  // namespace
}  // namespace mavlix::ui
