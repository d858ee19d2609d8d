/*
 * Plays the backend, the socket and the clock for a ScoreboardFlow. A test gives it one input at a
 * time, and the note overloads turn the returned actions into short lines, while timers and ack
 * ids are stored for later. A session goes from the request through StartResult, the overlay's
 * result if there is a token, and Connected to the answer to its registration. Time moves only in
 * pass, which feeds due timers back as inputs.
 */
#include "core/scoreboard/flow.h"

#include "support/actions.h"

#include <gmock/gmock.h>

#include <map>

namespace mavlix::core::scoreboard {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Lines = std::vector<std::string>;

const Json accepted{{"ok", true}};
const Json refused{{"ok", false}, {"code", "busy"}};

/// A flow with a clock. It tells what the flow does in a few words each; timers it runs in silence.
class ScoreboardFlowTest : public testing::Test {
protected:
    Lines give(const FlowInput& input) {
        // Kept for tests that need more of an action than its short line shows; told_ is emptied
        // on return, so the next input starts with none.
        last = flow_.handle(input);
        for (const auto& action : last) std::visit([this](const auto& kind) { note(kind); }, action);
        return std::exchange(told_, {});
    }

    Lines pass(Duration time) {
        Lines all;
        const auto until = now_ + time;
        const auto due = [](const auto& timer) { return timer.second; };
        while (!timers_.empty()) {
            // The earliest timer runs first, and one due exactly at the end still runs. The pair
            // is copied because its entry is erased next.
            const auto [key, at] = *std::ranges::min_element(timers_, {}, due);
            if (at > until) break;
            // The clock stands at the timer's own time while it is handled, so whatever it
            // schedules counts from there. It is erased first, or a timer set again under the same
            // key would be lost.
            now_ = at;
            timers_.erase(key);
            std::ranges::copy(give(input::Timer{key}), std::back_inserter(all));
        }
        now_ = until;
        return all;
    }

    Lines request(std::uint16_t port) { return give(input::StartSession{{"club", "court", {}, {}, port}}); }

    /// The session of port 1 is "s1".
    Lines start(std::uint16_t port, Json result = Json::object()) {
        // Without an overlayToken in the result no picture is awaited, and the session goes
        // straight on to the socket.
        request(port);
        result["sessionId"] = fmt::format("s{}", port);
        return give(input::StartResult{port, result});
    }

    void start_confirmed(std::uint16_t port) {
        start(port);
        give(input::Connected{});
        answer(port, accepted);
    }

    // Answers the latest registration sent for the port; without one, at() throws and the test
    // fails.
    Lines answer(std::uint16_t port, const Json& answer) { return give(input::Ack{ack_ids_.at(port), answer}); }

    FlowActions last;

private:
    void tell(std::string_view what, const auto& about) { told_.push_back(fmt::format("{} {}", what, about)); }

    void note(const LogLine& line) {
        // Drops the first word of a warning. Were there no space, npos + 1 would wrap to 0 and
        // keep the whole text.
        if (line.level != LogLevel::Info) told_.push_back(line.text.substr(line.text.find(' ') + 1));
    }
    void note(const action::StartSessionRest& start) { tell("create", start.port); }
    void note(const action::EndSessionRest& end) { tell("end", end.session_id); }
    void note(const action::AttachOverlay& attach) { tell("attach", attach.url); }
    void note(const action::DetachOverlay& detach) { tell("detach", detach.session_id); }
    void note(const action::RefreshOverlay& it) { tell("refresh", it.session_id + "@" + it.updated_at.value_or("")); }
    void note(action::Connect) { told_.emplace_back("connect"); }
    void note(action::Disconnect) { told_.emplace_back("disconnect"); }
    void note(const action::Emit& emit) { tell(emit.event, json_text(emit.payload)); }
    void note(const action::EmitWithAck& emit) {
        // A repeated registration overwrites the id, so answers match the newest one.
        ack_ids_[emit.payload["port"].get<std::uint16_t>()] = emit.ack_id;
        tell("register", json_field_text(emit.payload, "sessionId"));
    }
    // Scheduling under a key that is already set replaces its due time.
    void note(const action::ScheduleTimer& timer) { timers_[timer.key] = now_ + timer.delay; }
    void note(const action::CancelTimer& timer) { timers_.erase(timer.key); }
    void note(const action::StartOutcome& outcome) {
        const auto& session = outcome.session;
        told_.push_back(session ? "started " + session->session_id : "failed: " + session.error());
    }
    void note(const action::SessionEnded& ended) { tell("clear tile", ended.port); }
    void note(const action::Notify& notice) { tell("toast", notice.message); }

    ScoreboardFlow flow_{"https://b", "me"};
    Duration now_{};
    std::map<TimerKey, Duration> timers_;
    std::map<std::uint16_t, std::uint64_t> ack_ids_;
    Lines told_;
};

TEST_F(ScoreboardFlowTest, ASessionIsAttachedRegisteredKeptAliveAndEnded) {
    EXPECT_THAT(start(1, {{"overlayToken", "t"}}),
                ElementsAre("attach https://b/scoreboard/session/s1/overlay.png?token=t&refresh=1"));
    // The second request is turned down, and the first start goes on undisturbed below.
    EXPECT_THAT(request(1), ElementsAre("failed: A scoreboard session is already starting for this court"));
    EXPECT_THAT(give(input::OverlayResult{"s1", PictureSize{4, 2}}), ElementsAre("connect"));
    EXPECT_THAT(give(input::Connected{}), ElementsAre("register s1"));
    EXPECT_THAT(answer(1, accepted), ElementsAre("started s1"));
    EXPECT_EQ(test::only<action::StartOutcome>(last).at(0).session->overlay_size, (PictureSize{4, 2}));
    // The registration is settled, so a second answer to it, even a refusal, changes nothing.
    EXPECT_THAT(answer(1, refused), IsEmpty());

    const auto* heartbeat = R"(session.heartbeat {"sessionId":"s1","desktopClientId":"me"})";
    // Heartbeats come every 20 s, so the third, at 60 s, is just outside.
    EXPECT_THAT(pass(59s), ElementsAre(heartbeat, heartbeat));

    // A court that already has a session gives it up before a new one is created, and the socket
    // closes because no other session needs it. The silent hour shows that the heartbeat timer
    // went too.
    EXPECT_THAT(request(1), ElementsAre("end s1", "detach s1", "clear tile 1", "disconnect", "create 1"));
    EXPECT_THAT(pass(1h), IsEmpty());
}

TEST_F(ScoreboardFlowTest, AnOverlayThatFailsDoesNotFailTheSession) {
    start(1, {{"overlayToken", "t"}});
    // Only the local overlay is given up; the socket is opened as it would be after a success.
    EXPECT_THAT(give(input::OverlayResult{"s1", fail("why")}),
                ElementsAre("detach s1", testing::EndsWith("using direct remote overlay stream. why"), "connect"));
}

TEST_F(ScoreboardFlowTest, AStartThatFailsOrIsCalledOffLeavesNothingOnTheBackend) {
    const auto* called_off = "failed: The scoreboard session was ended";
    request(1);
    // Without an id there is no session to end, so the failure is all that is told.
    EXPECT_THAT(give(input::StartResult{1, Json()}), ElementsAre("failed: The scoreboard session has no id"));

    request(1);
    EXPECT_THAT(give(input::EndSession{1}), ElementsAre(called_off));
    // The backend created the session after the start was called off. Its id is first known now,
    // so it is ended here.
    EXPECT_THAT(give(input::StartResult{1, Json{{"sessionId", "late"}}}), ElementsAre("end late"));

    start(1, {{"overlayToken", "t"}});
    EXPECT_THAT(give(input::EndSession{1}), ElementsAre("detach s1", "end s1", called_off));
    // The overlay's late result must not connect the socket for a session that is gone.
    EXPECT_THAT(give(input::OverlayResult{"s1", PictureSize{4, 2}}), IsEmpty());

    start(1);
    // The socket gets 12 s to connect.
    EXPECT_THAT(pass(11'999ms), IsEmpty());
    EXPECT_THAT(pass(1ms),
                ElementsAre("detach s1", "end s1", "failed: Scoreboard socket connection timeout", "disconnect"));
    EXPECT_THAT(give(input::EndSession{1}), IsEmpty());
}

TEST_F(ScoreboardFlowTest, ASessionRegisteredAloneFailsUnlessItIsAccepted) {
    start_confirmed(1);
    // Only the boolean true accepts; the text "true" does not. A refusal without a code is given a
    // default one.
    const std::pair<Json, const char*> refusals[]{
        {refused, "failed: Failed to register desktop session (busy)"},
        {{{"ok", "true"}}, "failed: Failed to register desktop session (desktop_register_failed)"},
    };
    for (const auto& [refusal, outcome] : refusals) {
        EXPECT_THAT(start(2), ElementsAre("register s2"));
        EXPECT_THAT(answer(2, refusal), ElementsAre("detach s2", "end s2", outcome));
    }
    start(2);
    // An answer that never comes counts as a refusal after 8 s.
    EXPECT_THAT(pass(8s), ElementsAre("detach s2", "end s2", "failed: operation has timed out (socket_timeout)"));
}

TEST_F(ScoreboardFlowTest, ARefusedBatchStartsAllTheSameAndIsRepeatedUntilAccepted) {
    start(1);
    start(2);
    EXPECT_THAT(give(input::Connected{}), ElementsAre("register s1", "register s2"));
    // The outcome waits until both answers are in, so the refusal is not reported alone.
    EXPECT_THAT(answer(1, refused), IsEmpty());
    EXPECT_THAT(
        answer(2, accepted),
        ElementsAre("Failed to register 1 session(s). Retrying... s1@1: Failed to register desktop session (busy)",
                    "started s1", "started s2"));
    // After 3 s the whole batch registers again, the accepted session included.
    EXPECT_THAT(pass(3s), ElementsAre("register s1", "register s2"));
    answer(1, accepted);
    answer(2, accepted);
    // Long enough to show that no retry follows, yet 19 s after the start and so short of the
    // first heartbeat.
    EXPECT_THAT(pass(16s), IsEmpty());
}

TEST_F(ScoreboardFlowTest, AMemberThatEndsDoesNotHoldItsBatchUp) {
    start(1);
    start(2);
    give(input::Connected{});
    // The batch still waits for the answer of s1. As that session is gone, its refusal then brings
    // no warning and no retry, and s2 starts.
    give(input::EndSession{1});
    answer(2, accepted);
    EXPECT_THAT(answer(1, refused), ElementsAre("started s2"));
}

TEST_F(ScoreboardFlowTest, ALostSocketFailsOnlyTheUnconfirmedAndTheRestRegisterAgain) {
    start_confirmed(1);
    start(2);
    EXPECT_THAT(give(input::Disconnected{"ping timeout"}),
                ElementsAre("Socket disconnected while scoreboard sessions are active (ping timeout)"));
    // The hour brings no heartbeat while the socket is down. The confirmed s1 survives it, and
    // only s2 runs into the timeout.
    EXPECT_THAT(pass(1h), ElementsAre("detach s2", "end s2", "failed: Scoreboard socket connection timeout"));

    EXPECT_THAT(give(input::Connected{}), ElementsAre("register s1"));
    // Its start was reported long ago, so the new registration is not announced as another one.
    EXPECT_THAT(answer(1, accepted), IsEmpty());
    EXPECT_THAT(pass(20s), ElementsAre(testing::StartsWith("session.heartbeat")));
}

TEST_F(ScoreboardFlowTest, AScoreAlwaysRefreshesTheOverlayButUpdatesOnlyItsOwnPort) {
    // 554 + 65536 would become 554 again if cut to 16 bits, so the range must be checked before
    // the number is narrowed.
    const std::pair<Json, bool> ports[]{{554, true},    {554.0, true},        {" 554 ", true},
                                        {554.5, false}, {554 + 65536, false}, {"nan", false}};
    for (const auto& [port, counts] : ports) {
        // Starts afresh in each round, so the court id is "court" again and not "moved" from the
        // round before.
        start(554);
        const Json event{
            {"sessionId", " s554 "}, {"port", port}, {"courtId", "moved"}, {"payload", {{"updatedAt", 7}}}};
        EXPECT_THAT(give(input::ScoreState{event}), ElementsAre("refresh s554@7"));
        // Connecting makes the session register, and that payload shows which court id it now
        // holds.
        give(input::Connected{});
        EXPECT_EQ(test::only<action::EmitWithAck>(last).at(0).payload["courtId"], counts ? "moved" : "court") << port;
    }
    EXPECT_THAT(give(input::ScoreError{Json()}), ElementsAre("toast Scoreboard update failed"));
}

}  // namespace
}  // namespace mavlix::core::scoreboard
