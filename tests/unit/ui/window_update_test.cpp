/*
 * Feeds messages and station snapshots to the app and checks what comes out: the window effect
 * returned, the commands queued for the station and the app's own state. A test edits `station`
 * and calls publish() to hand that state over, or calls update() with the message that a user
 * action or a tick would bring. sent() drains the queue as it reads, so a check sees just the
 * commands queued since the check before it. Time comes from `now`, which the tests push forward
 * by hand to land exactly on a limit.
 */
#include "ui/app_fixture.h"

namespace mavlix::ui {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

// An effect is a std::variant, and std::monostate is the alternative that asks nothing of the
// window. The check looks at the type alone; a test that cares about the content uses std::get.
template <class Kind>
bool is(const Effect& effect) {
    return std::holds_alternative<Kind>(effect);
}

using WindowUpdate = test::AppFixture;

TEST_F(WindowUpdate, KeepsAShowRequestUntilATickHandlesItAndAnswersItOnce) {
    // The request goes straight into the shared state, while `station` has none of its own.
    // publish() must still yield ShowWindow, so a newer snapshot may not wipe out a request that
    // is waiting for its tick.
    shared.ui_state.apply_snapshot({.show_requested = true});
    EXPECT_TRUE(is<ShowWindow>(publish()));
    EXPECT_TRUE(is<std::monostate>(update(Tick{})));
    EXPECT_EQ(sent(), Commands{link::Shown{}});

    // Both flags arrive in one snapshot, and stopping has to win over showing.
    station.show_requested = station.service_stopped = true;
    EXPECT_TRUE(is<Exit>(publish()));
}

TEST_F(WindowUpdate, ClosesOnceAfterItsDelayAndCanBeShownAgain) {
    app.close_policy = {.exit_on_close = false, .close_after = 500ms};
    // The limit is inclusive: at 499 ms nothing happens, at 500 ms the window closes. The tick
    // period is 250 ms while the close is pending and falls back to 1 s afterwards.
    now += 499ms;
    EXPECT_TRUE(is<std::monostate>(publish()));
    EXPECT_EQ(app.tick_period(), 250ms);
    now += 1ms;
    EXPECT_TRUE(is<CloseWindow>(publish()));
    EXPECT_EQ(app.tick_period(), 1s);

    // The clock still stands where the delay ran out. The publish after showing must not close the
    // window again, so showing it has to start the delay afresh.
    station.show_requested = true;
    EXPECT_TRUE(is<ShowWindow>(publish()));
    station.show_requested = false;
    EXPECT_TRUE(is<std::monostate>(publish()));
}

TEST_F(WindowUpdate, LeadsAnAccountWithoutAClubToTheClubTabButLeavesItTheSettings) {
    station.club_entry = {};
    publish();
    EXPECT_EQ(app.tab, Tab::Club);
    // The club is still missing at the next publish, so the redirect must not fire on every
    // snapshot or Settings could not be reached.
    update(TabSelected{Tab::Settings});
    publish();
    EXPECT_EQ(app.tab, Tab::Settings);
}

TEST_F(WindowUpdate, AsksOnceWhetherToMoveAndMovesOnlyOnConsent) {
    // `replaces` is what adds the closing sentence about the Trash to the notice.
    station.outside_applications = {.from = "/Downloads", .replaces = true};
    const auto notice = std::get<PromptMoveToApplications>(publish()).notice;
    EXPECT_THAT(notice, HasSubstr("running from /Downloads, not"));
    EXPECT_THAT(notice, EndsWith("Allow. The copy already in Applications goes to the Trash."));
    EXPECT_TRUE(is<std::monostate>(publish()));

    // Every answer is reported to the station, but only the exact label "Move to Applications"
    // also queues the move itself, after the report.
    update(MovePromptAnswered{"Not Now"});
    update(MovePromptAnswered{"Move to Applications"});
    EXPECT_EQ(sent(),
              (Commands{link::MoveQuestion{link::Asked{}}, link::MoveQuestion{link::Answered{"Not Now"}},
                        link::MoveQuestion{link::Answered{"Move to Applications"}}, link::MoveToApplications{}}));
}

TEST_F(WindowUpdate, SubmitsOnlyACompleteAccountFormAndForgetsThePassword) {
    // An empty `expected` means the form is refused. Text goes out as typed, so a lone space is a
    // password, yet an email of blanks counts as missing. Courts are trimmed and read as a whole
    // number from 1 to 99: " +07 " gives 7, while "0", "100" and "1e1" are refused.
    const struct {
        std::string email, password;
        std::optional<std::string> courts;  // none: signing in
        Commands expected;
    } cases[]{
        {" a@b.c ", " ", {}, {link::SignIn{" a@b.c ", " "}}},
        {"  ", "secret", {}, {}},
        {"a@b.c", "", {}, {}},
        {"a@b.c", "secret", " +07 ", {link::SignUp{"a@b.c", "secret", 7}}},
        {"a@b.c", "secret", "99", {link::SignUp{"a@b.c", "secret", 99}}},
        {"a@b.c", "secret", "0", {}},
        {"a@b.c", "secret", "100", {}},
        {"a@b.c", "secret", "1e1", {}},
    };
    for (const auto& [email, password, courts, expected] : cases) {
        // One app serves all the cases, so a fresh snapshot ends the wait left by the previous
        // submit, and the mode is toggled only if it differs from what the case needs.
        publish();
        if (app.register_mode != courts.has_value()) update(AuthModeToggled{});
        update(SignInEmailEdited{email});
        update(SignInPasswordEdited{password});
        update(SignUpCourtsEdited{courts.value_or("")});
        update(AuthSubmitted{});
        EXPECT_EQ(app.signin_password, expected.empty() ? password : "");

        // Nothing more goes out until the service has answered.
        update(Tick{});
        // An accepted submit has cleared the password. Without typing it again, the second submit
        // would fail on the empty field and prove nothing about the wait.
        update(SignInPasswordEdited{password});
        update(AuthSubmitted{});
        EXPECT_EQ(sent(), expected) << email << '/' << password << '/' << courts.value_or("-");
    }
}

TEST_F(WindowUpdate, SignsOutOnlyWhenConfirmed) {
    update(TabSelected{Tab::Settings});
    update(SignOutPressed{});
    update(SignOutAnswered{false});
    EXPECT_EQ(app.tab, Tab::Settings);
    EXPECT_THAT(sent(), IsEmpty());

    // The answer alone signs out, without a second SignOutPressed.
    update(SignOutAnswered{true});
    EXPECT_EQ(app.tab, Tab::Streams);
    EXPECT_EQ(sent(), Commands{link::SignOut{}});
}

TEST_F(WindowUpdate, SaysWhenTheStationIsTooBusyForACommandButAnswersAndQuitsAnyway) {
    // The loop runs once more than the queue has room for, so the last refresh is dropped and
    // raises the toast. Shown and Quit are still accepted beyond the limit, hence the size plus 2.
    for (std::size_t n = 0; n <= link::LinkShared::command_queue_size; ++n) update(RefreshStreamsPressed{});
    station.show_requested = true;
    publish();
    update(QuitPressed{});
    const auto commands = sent();
    EXPECT_EQ(commands.size(), link::LinkShared::command_queue_size + 2);
    EXPECT_EQ(commands.end()[-2], link::Command{link::Shown{}});
    EXPECT_EQ(commands.back(), link::Command{link::Quit{}});
    const auto toasts = shared.ui_state.snapshot().toasts;
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front().text, "The station is busy; try again");
}

TEST_F(WindowUpdate, ShowsItsOwnToastAcrossSnapshotsUntilItExpires) {
    update(SaveClipPressed{9001});
    // A toast lasts 3000 ms: it survives a snapshot at 2999 ms and is gone at 3000 ms.
    now += 2999ms;
    publish();
    EXPECT_THAT(app.snapshot.toasts, ElementsAre(Field(&link::Toast::text, "Saving clip…")));
    now += 1ms;
    publish();
    EXPECT_THAT(app.snapshot.toasts, IsEmpty());
}

TEST_F(WindowUpdate, GoesLiveOnceAndWithoutASportOnceTheScoreboardIsOffAgain) {
    // The sport picked while the scoreboard was on must not reach the command, which carries
    // "padel_standard" instead of "tennis". The second start adds no command.
    const Message steps[]{GoLivePressed{9002},         GoLiveScoreboardToggled{true},
                          GoLiveSportPicked{"tennis"}, GoLiveScoreboardToggled{false},
                          GoLiveStartPressed{},        GoLiveStartPressed{}};
    for (const auto& step : steps) update(step);
    EXPECT_EQ(sent(), (Commands{link::GoLive{.port = 9002, .duration_min = 90, .sport_type = "padel_standard"}}));
}

TEST_F(WindowUpdate, OpensTheQrDialogOnlyForACodeThatCanBeShown) {
    // Court One has a link but no code, and Court Two has a code but a link of 2000 characters.
    // Neither opens the dialog, so copying does nothing, and only Court One leaves a toast.
    station.tiles = {{1, {.court = "One", .scoreboard = {{.url = "https://s/1"}}}},
                     {2, {.court = "Two", .scoreboard = {{.otp = "2", .url = std::string(2000, 'x')}}}},
                     {3, {.court = "Three", .scoreboard = {{.otp = "3", .url = "https://s/3"}}}}};
    publish();
    update(ScoreboardQrPressed{1});
    update(ScoreboardQrPressed{2});
    EXPECT_TRUE(is<std::monostate>(update(QrCopyLinkPressed{})));
    publish();
    EXPECT_THAT(app.snapshot.toasts,
                ElementsAre(Field(&link::Toast::text, HasSubstr("No active scoreboard OTP for One"))));

    update(ScoreboardQrPressed{3});
    // The open dialog keeps its own link, so copying works even after the tile has vanished from
    // the snapshot.
    station.tiles.clear();
    publish();
    EXPECT_EQ(std::get<CopyToClipboard>(update(QrCopyLinkPressed{})).text, "https://s/3");
}

}  // namespace
}  // namespace mavlix::ui
