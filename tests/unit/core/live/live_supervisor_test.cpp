/*
 * Feeds a LiveSupervisor inputs at made-up times and checks the actions it returns; no encoder
 * runs and no real time passes. The Broadcast fixture holds the supervisor, its clock and the
 * number of the newest encoder attempt. Nothing fires timers by itself: a test reads the delay
 * from StartTimer and sends TimerFired at the moment it chooses. The usual way to a live broadcast
 * is SetupDone, Started, lasting progress, GoLiveCheck and then GoLiveDone, which the constructor
 * and go_live run in that order.
 */
#include "core/live/live_supervisor.h"

#include "support/actions.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

using namespace live;
using test::holds;
using test::only;
using Lines = std::vector<std::string>;

Lines logged(const LiveActions& actions) {
    Lines lines;
    for (const auto& line : only<LogLine>(actions)) lines.push_back(line.text);
    return lines;
}

/// A supervisor whose broadcast has been set up, and a clock.
struct Broadcast {
    // SetupDone is heard at the clock's zero and starts attempt 1, whose number hear picks up; the
    // members are ready by then, since the constructor's body runs after their initializers.
    explicit Broadcast(bool scoreboard = false, std::optional<Duration> length = {})
        : supervisor{9001, length, scoreboard} {
        hear(SetupDone{});
    }

    // The clock moves before the input is handled, so `later` is the silence that came before it.
    // A StartAttempt among the actions changes attempt, and inputs built from it afterwards speak
    // for the new encoder; a test that means an old one writes its number out.
    LiveActions hear(const LiveInput& input, Duration later = 0s) {
        now += later;
        auto actions = supervisor.handle(input, now);
        for (const auto& start : only<StartAttempt>(actions)) attempt = start.attempt;
        return actions;
    }

    /// Progress lines, twice a second, for that long.
    LiveActions progress_for(Duration span) {
        LiveActions actions;
        // The first line comes without delay and the last one exactly at the end of the span: 20 s
        // makes 41 lines and moves the clock by 20 s. Two calls in a row therefore form one
        // unbroken run.
        for (auto left = span; left >= 0s; left -= 500ms)
            std::ranges::move(hear(OutputLine{attempt, "frame=1 speed=1x"}, left == span ? 0s : 500ms),
                              std::back_inserter(actions));
        return actions;
    }

    /// Long enough for its picture to reach the ingest.
    void encoder_works() {
        hear(Started{attempt});
        progress_for(20s);
    }

    LiveActions go_live() {
        encoder_works();
        // The check brings GoLiveAttempt number 1, which GoLiveDone answers with success. The
        // actions returned are those of that last step alone.
        hear(TimerFired{LiveTimer::GoLiveCheck});
        return hear(GoLiveDone{1, {}});
    }

    LiveSupervisor supervisor;
    Instant now;
    AttemptId attempt = 0;
};

TEST(LiveSupervisor, ReplacesAnEncoderThatDoesNotWorkAtTheCheckAndAlwaysStopsTheOldOne) {
    // All rows are checked 30 s after the start. An "Input #" line gives the encoder 15 s more for
    // its first progress, so one at 20 s still covers the check, while one at 10 s has run out.
    // Without news the encoder is replaced as well.
    const struct {
        std::vector<std::pair<Duration, LiveInput>> news;  ///< after the start
        bool replaced;
    } cases[]{
        {{{0s, Started{1}}, {20s, OutputLine{1, "Input #0"}}, {29s, OutputLine{1, "frame=1"}}}, false},
        {{{0s, Started{1}}, {20s, OutputLine{1, "Input #0"}}}, false},  // the first progress is not yet due
        {{{0s, Started{1}}, {10s, OutputLine{1, "Input #0"}}}, true},
        {{}, true},
    };
    for (const auto& [news, replaced] : cases) {
        Broadcast broadcast;
        const auto start = broadcast.now;
        for (const auto& [after, input] : news) {
            // The table counts from the start, so the clock is set outright rather than moved on
            // by steps.
            broadcast.now = start + after;
            EXPECT_FALSE(holds<StartAttempt>(broadcast.hear(input)));
        }
        broadcast.now = start + 30s;
        const auto actions = broadcast.hear(TimerFired{LiveTimer::GoLiveCheck});
        EXPECT_EQ(only<GoLiveAttempt>(actions).at(0).number, 1);
        ASSERT_EQ(holds<StartAttempt>(actions), replaced) << news.size();
        // The new start names attempt 1 as its predecessor even in the row where that encoder
        // never reported Started; otherwise it could be left running.
        if (replaced) EXPECT_EQ(only<StartAttempt>(actions)[0].previous, 1);
    }
}

TEST(LiveSupervisor, TriesFiveTimesWithAFreshEncoderEachAndThenGivesUp) {
    Broadcast broadcast;
    // This check makes the first try; the loop then lets tries 1 to 4 fail, and the fifth failure
    // is handled after it.
    broadcast.hear(TimerFired{LiveTimer::GoLiveCheck});
    for (unsigned number = 1; number < 5; ++number) {
        const auto failed = broadcast.hear(GoLiveDone{number, fail("no")});
        // A failure only arms the timer. The fresh encoder and the next try come together when
        // Retry fires, so the failure of try 1 leads to the reason "go-live-retry-2".
        EXPECT_EQ(only<StartTimer>(failed).at(0).delay, 10s);
        EXPECT_FALSE(holds<StartAttempt>(failed));

        const auto retried = broadcast.hear(TimerFired{LiveTimer::Retry});
        EXPECT_EQ(only<StartAttempt>(retried).at(0).reason, fmt::format("go-live-retry-{}", number + 1));
        EXPECT_EQ(only<GoLiveAttempt>(retried).at(0).number, number + 1);
    }

    const auto last = broadcast.hear(GoLiveDone{5, fail("no")});
    EXPECT_EQ(only<Notify>(last).at(0).text, "YouTube go-live failed for port 9001 after 5 attempts");
    EXPECT_EQ(only<StopAttempt>(last).at(0).attempt, broadcast.attempt);
    EXPECT_TRUE(holds<EndOrDeleteBroadcast>(last) && holds<ResumeHealthChecks>(last));
    // Giving up has already stopped the encoder and ended the broadcast, so a later stop must not
    // do either again.
    EXPECT_TRUE(broadcast.hear(Stop{LiveStopReason::StopButton}).empty());
}

TEST(LiveSupervisor, CountsThePlannedLengthFromGoingLive) {
    // Going live may start other timers too, so the planned length is picked out by its kind.
    const auto length = [](const LiveActions& actions) {
        std::vector<Duration> lengths;
        for (const auto& timer : only<StartTimer>(actions))
            if (timer.timer == LiveTimer::Duration) lengths.push_back(timer.delay);
        return lengths;
    };
    EXPECT_TRUE(length(Broadcast{}.go_live()).empty());

    Broadcast broadcast{false, 90min};
    // The encoder has already run for 20 s, yet the timer gets the full 90 minutes: the
    // preparation is not taken off.
    EXPECT_EQ(length(broadcast.go_live()), std::vector<Duration>{90min});
    const auto actions = broadcast.hear(TimerFired{LiveTimer::Duration});
    EXPECT_TRUE(holds<EndBroadcast>(actions));
    EXPECT_EQ(only<Notify>(actions).at(0).text, "Stream finished");
}

TEST(LiveSupervisor, ReplacesADeadEncoderAtOnceThenAtAPaceThatProgressStartsOver) {
    Broadcast broadcast{false, 90min};
    broadcast.go_live();
    // The last eight output lines are kept for the log of an exit. Of the nine sent here the first
    // has dropped out, so the log opens with "2".
    for (int line = 1; line <= 9; ++line) broadcast.hear(OutputLine{1, std::to_string(line)});
    const auto died = broadcast.hear(Exited{1});
    EXPECT_EQ(logged(died).front(), "YouTube FFmpeg stderr: 2");
    EXPECT_EQ(logged(died).back(), "YouTube FFmpeg exited unexpectedly; starting it again now (restart 1)");
    EXPECT_EQ(only<StartAttempt>(died).at(0).reason, "unexpected-exit");
    EXPECT_EQ(only<Notify>(died).at(0).text, "YouTube receives no picture; the encoder is being started again");
    // Attempt 2 is the current one by now. If news of attempt 1 still counted, a dead encoder
    // could pass for progress of its successor.
    EXPECT_TRUE(broadcast.hear(OutputLine{1, "frame=9"}).empty()) << "late news of the old one";

    // An ingest that stays away: each new encoder ends before any progress.
    std::vector<Duration> waits;
    Lines notices;
    // The first replacement came at once; from here the wait doubles from 2 s and stops growing at
    // one minute. That immediate start was restart 1 and the loop makes 2 to 9, which is why the
    // next log line says restart 10.
    for (int death = 0; death < 8; ++death) {
        const auto ended = broadcast.hear(Exited{broadcast.attempt});
        EXPECT_FALSE(holds<StartAttempt>(ended));
        const auto timer = only<StartTimer>(ended).at(0);
        waits.push_back(timer.delay);
        for (const auto& notice : only<Notify>(ended)) notices.push_back(notice.text);
        // The clock moves on by the very delay that was asked for, as if the timer had run its
        // course.
        const auto restarted = broadcast.hear(TimerFired{timer.timer}, timer.delay);
        EXPECT_EQ(only<StartAttempt>(restarted).at(0).reason, "unexpected-exit");
    }
    EXPECT_EQ(waits, (std::vector<Duration>{2s, 4s, 8s, 16s, 32s, 1min, 1min, 1min}));
    EXPECT_EQ(notices, Lines{}) << "told once";
    EXPECT_EQ(logged(broadcast.hear(Exited{broadcast.attempt})).back(),
              "YouTube FFmpeg exited unexpectedly; starting it again in 60 s (restart 10)");
    // Carries out the pending restart, so that the Started below belongs to an encoder that is
    // really the current one.
    broadcast.hear(TimerFired{LiveTimer::EncoderRestart}, 1min);

    broadcast.hear(Started{broadcast.attempt});
    // Twenty seconds of unbroken progress count as a picture that has arrived. That also resets
    // the pace: the next exit is answered at once and not after another minute.
    const auto back = only<Notify>(broadcast.progress_for(20s));
    EXPECT_EQ(back.at(0).text, "YouTube receives the picture again");
    EXPECT_TRUE(back.at(0).success);
    EXPECT_TRUE(holds<StartAttempt>(broadcast.hear(Exited{broadcast.attempt}))) << "progress starts the pace over";
    EXPECT_TRUE(broadcast.supervisor.state() == LiveState::Live);
}

TEST(LiveSupervisor, ReplacesAnEncoderThatItsIngestHoldsUpOnlyWhenItHasStoodStillForTheLimit) {
    // The quiet is counted from the last progress line, and 8 s is the first value that counts as
    // a stall. In the last row the encoder has ended with its camera, so none is left to stall and
    // even an hour brings no replacement.
    const struct {
        bool started;
        Duration quiet;
        bool replaced;
    } cases[]{{true, 7'999ms, false}, {true, 8s, true}, {false, 1h, false}};
    for (const auto& [started, quiet, replaced] : cases) {
        Broadcast broadcast;
        broadcast.go_live();
        if (!started) broadcast.hear(Exited{1, true});
        const auto checked = broadcast.hear(TimerFired{LiveTimer::ProgressCheck}, quiet);
        EXPECT_EQ(holds<StopAttempt>(checked), replaced) << quiet.count();
        // The check runs once per timer, so it must arm the next one whatever it found; otherwise
        // a later stall would go unnoticed.
        EXPECT_EQ(only<StartTimer>(checked).at(0).timer, LiveTimer::ProgressCheck) << "it keeps checking";
    }
}

TEST(LiveSupervisor, TellsOfAStalledIngestAtOnceAndOfThePictureOnlyOnceProgressHasLasted) {
    Broadcast broadcast;
    broadcast.go_live();
    broadcast.progress_for(1min);

    // The minute of progress before this has left the pace fresh, so the replacement follows in
    // the same step, and the log gives the whole 12 s of quiet.
    const auto stalled = broadcast.hear(TimerFired{LiveTimer::ProgressCheck}, 12s);
    EXPECT_EQ(only<StopAttempt>(stalled).at(0).attempt, 1);
    EXPECT_EQ(only<Notify>(stalled).at(0).text, "YouTube receives no picture; the encoder is being started again");
    EXPECT_EQ(logged(stalled), Lines{"YouTube FFmpeg made no progress for 12 s; starting it again now (restart 1)"});
    EXPECT_EQ(only<StartAttempt>(stalled).at(0).previous, 1);

    // An ingest that takes the new encoder's first seconds, and then stops reading again.
    broadcast.hear(Started{broadcast.attempt});
    // One second short of the 20 s that count as a lasting picture, so there is no notice and the
    // pace is not reset either.
    EXPECT_TRUE(only<Notify>(broadcast.progress_for(19s)).empty());
    const auto again = broadcast.hear(TimerFired{LiveTimer::ProgressCheck}, 10s);
    EXPECT_TRUE(only<Notify>(again).empty()) << "told once";
    const auto restart = only<StartTimer>(again);
    // The first timer is the next progress check, the second the paced restart. As the run before
    // was too short, the wait is 2 s instead of none.
    ASSERT_EQ(restart.size(), 2);
    EXPECT_EQ(restart.at(1).delay, 2s) << "paced as an encoder that keeps ending";
    // The supervisor itself stopped this encoder and its restart is already pending. Taking the
    // exit for a new death would schedule a second one and lengthen the pace.
    const auto stopped = broadcast.hear(Exited{broadcast.attempt});
    EXPECT_FALSE(holds<StartAttempt>(stopped) || holds<StartTimer>(stopped)) << "its end is no further restart";

    broadcast.hear(TimerFired{LiveTimer::EncoderRestart}, 2s);
    broadcast.hear(Started{broadcast.attempt});
    // The pieces are 15 s, a gap of 4 s and then 19 s: more than 20 s in sum, but not in one run.
    // The gap is below the 8 s of a stall, so the encoder stays, and the last second completes 20
    // s counted from the first line after the gap.
    EXPECT_TRUE(only<Notify>(broadcast.progress_for(15s)).empty());
    broadcast.now += 4s;  // a spell of quiet begins the run again
    EXPECT_TRUE(only<Notify>(broadcast.progress_for(19s)).empty());
    EXPECT_EQ(only<Notify>(broadcast.progress_for(1s)).at(0).text, "YouTube receives the picture again");
}

TEST(LiveSupervisor, CountsAnEncoderWithoutItsFirstProgressAsStalledWhileItGoesLiveToo) {
    // Without any output the limit is 30 s after the start. An "Input #" line moves it to 15 s
    // after itself, and the latest one counts: lines at 20 s and 28 s give 43 s.
    const struct {
        std::vector<std::pair<Duration, std::string>> lines;  ///< after the start
        Duration checked;                                     ///< after the start
        bool stalled;
    } cases[]{
        {{}, 29'999ms, false},
        {{}, 30s, true},
        {{{20s, "Input #0, mpegts, from 'tcp://127.0.0.1:1':"}}, 34'999ms, false},
        {{{20s, "Input #0, mpegts, from 'tcp://127.0.0.1:1':"}}, 35s, true},
        {{{20s, "Input #0, mpegts"}, {28s, "Input #1, image2pipe"}}, 42'999ms, false},
        {{{20s, "Input #0, mpegts"}, {28s, "Input #1, image2pipe"}}, 43s, true},
    };
    for (const auto& [lines, checked, stalled] : cases) {
        // Built without the fixture, because the actions of SetupDone are examined here and the
        // fixture's constructor drops them.
        LiveSupervisor supervisor{9001, std::nullopt, false};
        const Instant start;
        const auto setup = supervisor.handle(SetupDone{}, start);
        EXPECT_EQ(only<StartTimer>(setup).at(1).timer, LiveTimer::ProgressCheck);
        supervisor.handle(Started{1}, start);
        for (const auto& [after, text] : lines) supervisor.handle(OutputLine{1, text}, start + after);
        const auto check = supervisor.handle(TimerFired{LiveTimer::ProgressCheck}, start + checked);
        ASSERT_EQ(holds<StopAttempt>(check), stalled) << checked.count();
        if (!stalled) continue;
        // The seconds in the log run from the encoder's start, not from its last input line: the
        // last row says 43 s, not 15 s.
        EXPECT_EQ(
            logged(check).back(),
            fmt::format("YouTube FFmpeg made no progress for {} s; starting it again now (restart 1)", checked / 1s));
        EXPECT_EQ(only<Notify>(check).at(0).text, "YouTube receives no picture; the encoder is being started again");
        EXPECT_EQ(only<StartAttempt>(check).at(0).previous, 1);
    }
}

TEST(LiveSupervisor, ReplacesAnEncoderThatEndsBeforeTheBroadcastIsLiveAndTellsTheOperator) {
    // Covers an exit before the go-live check and one after it, while the answer to the go-live
    // request is still awaited.
    for (const bool checked : {false, true}) {
        Broadcast broadcast;
        broadcast.encoder_works();
        if (checked) broadcast.hear(TimerFired{LiveTimer::GoLiveCheck});
        const auto died = broadcast.hear(Exited{1});
        EXPECT_EQ(only<StartAttempt>(died).at(0).reason, "unexpected-exit") << checked;
        EXPECT_EQ(only<Notify>(died).at(0).text, "YouTube receives no picture; the encoder is being started again");

        // Encoder 2 ended before any progress, so the pace that holds for a live broadcast applies
        // here too: at once the first time, then after 2 s.
        const auto again = broadcast.hear(Exited{2});
        EXPECT_EQ(only<StartTimer>(again).at(0).delay, 2s);
        EXPECT_TRUE(holds<StartAttempt>(broadcast.hear(TimerFired{LiveTimer::EncoderRestart}, 2s))) << checked;
        EXPECT_FALSE(broadcast.supervisor.state() == LiveState::Live);
    }
}

TEST(LiveSupervisor, ReplacesAnEncoderWhoseIngestLeavesTwoSecondsOfTheStreamUnacknowledgedForFour) {
    Broadcast broadcast;
    broadcast.hear(Started{1});
    broadcast.progress_for(10s);
    // After 10 s of progress the backlog is not measured yet; after 20 s it is.
    EXPECT_FALSE(holds<MeasureBacklog>(broadcast.hear(TimerFired{LiveTimer::ProgressCheck})))
        << "it may still be catching up";
    broadcast.progress_for(10s);
    // This bitrate sets the limit: 400 kbit/s are 50,000 bytes a second, so 2 s of the stream are
    // 100,000 bytes. The lines of progress_for carry no bitrate and leave it standing.
    broadcast.hear(OutputLine{1, "frame=9 bitrate=400.0kbits/s speed=1x"});
    EXPECT_EQ(only<MeasureBacklog>(broadcast.hear(TimerFired{LiveTimer::ProgressCheck})).at(0).attempt, 1);

    // Its progress goes on while the buffers on the way fill.
    const auto stopped = [&](std::optional<std::size_t> bytes, Duration later) {
        // Progress continues up to the measurement, so the rule for a standing encoder cannot be
        // what stops it.
        broadcast.progress_for(later);
        const auto actions = broadcast.hear(Backlog{1, bytes});
        if (holds<StopAttempt>(actions))
            EXPECT_EQ(logged(actions).back(),
                      "YouTube FFmpeg has 2 s of its stream that the ingest has not taken; starting it again now "
                      "(restart 1)");
        return holds<StopAttempt>(actions);
    };
    // The limit must be met for 4 s. The first run reaches 3.5 s, and 99,999 bytes at 4 s break it
    // off. The second run starts 0.5 s later; a missing measurement at 3.5 s neither stops the
    // encoder nor ends the run, so 100,000 bytes at 4 s do.
    EXPECT_FALSE(stopped(100'000, 0s));
    EXPECT_FALSE(stopped(100'000, 3'500ms));
    EXPECT_FALSE(stopped(99'999, 500ms)) << "less starts it over";
    EXPECT_FALSE(stopped(100'000, 500ms));
    EXPECT_FALSE(stopped(std::nullopt, 3'500ms));
    EXPECT_TRUE(stopped(100'000, 500ms));
}

TEST(LiveSupervisor, LeavesAnEncoderThatEndedWithItsCameraOrWasReplacedMeanwhileToWhatReplacedIt) {
    Broadcast broadcast;
    broadcast.go_live();
    broadcast.hear(Exited{1});
    broadcast.encoder_works();
    // Without its camera a new encoder would have nothing to read, so neither a start nor a timer
    // follows; the camera's return brings the next one.
    const auto ended = broadcast.hear(Exited{.attempt = 2, .camera_dropped = true});
    EXPECT_FALSE(holds<StartAttempt>(ended) || holds<StartTimer>(ended));

    broadcast.hear(CameraReconnect{});
    // The returning camera started attempt 3, and its end starts attempt 4 at once. The end of 4
    // only arms a timer, and before that fires the camera returns again and brings an encoder of
    // its own. The late timer must then start nothing.
    broadcast.hear(Exited{3});
    const auto timer = only<StartTimer>(broadcast.hear(Exited{4})).at(0);
    broadcast.hear(CameraReconnect{}, 1min);
    EXPECT_FALSE(holds<StartAttempt>(broadcast.hear(TimerFired{timer.timer}))) << "one encoder, not two";
    EXPECT_TRUE(holds<CancelTimer>(broadcast.hear(Stop{LiveStopReason::StopButton})));
}

TEST(LiveSupervisor, ACameraThatIsBackGetsANewEncoderUnlessTheOldOneWorksOrHasJustBeenReplaced) {
    EXPECT_TRUE(Broadcast{}.hear(CameraReconnect{}, 1h).empty()) << "the first check is still to come";

    // The cooldown is the least time between two replacements for a returning camera; with a
    // scoreboard it is twice as long.
    const struct {
        bool scoreboard;
        Duration cooldown;
    } cases[]{{false, 60s}, {true, 120s}};
    for (const auto& [scoreboard, cooldown] : cases) {
        Broadcast broadcast{scoreboard};
        broadcast.go_live();
        const auto restarts = [&](Duration later) {
            const auto actions = broadcast.hear(CameraReconnect{}, later);
            // Health checks are paused whether or not the encoder is replaced.
            EXPECT_TRUE(holds<PauseHealthChecks>(actions));
            return holds<StartAttempt>(actions);
        };
        // By the rule that tells a stall.
        EXPECT_FALSE(restarts(7'999ms));
        EXPECT_TRUE(restarts(1ms));
        EXPECT_FALSE(restarts(cooldown - 1ms));
        EXPECT_TRUE(restarts(1ms));
    }
}

TEST(LiveSupervisor, ACameraThatIsBackAgainTooSoonGetsItsEncoderWhenTheCooldownEnds) {
    for (const bool works_by_then : {false, true}) {
        Broadcast broadcast;
        broadcast.go_live();
        // Ending with its camera leaves no encoder, so the next return starts attempt 2 and with
        // it the cooldown of 60 s.
        broadcast.hear(Exited{.attempt = 1, .camera_dropped = true});
        broadcast.hear(CameraReconnect{});
        // Late with its first progress, or ended.
        broadcast.hear(works_by_then ? LiveInput{OutputLine{2, "Input #0"}}
                                     : Exited{.attempt = 2, .camera_dropped = true});

        // At 25 s the cooldown has 35 s to run, so the request is put off instead of dropped. The
        // input line came at 0 s and its 15 s are over, so that encoder counts as late just as the
        // ended one does.
        const auto timer = only<StartTimer>(broadcast.hear(CameraReconnect{}, 25s)).at(0);
        EXPECT_EQ(timer.delay, 35s);
        if (works_by_then)
            broadcast.progress_for(timer.delay);
        else
            broadcast.now += timer.delay;
        // The need is judged again when the timer fires: an encoder that has made progress
        // meanwhile is kept.
        EXPECT_EQ(holds<StartAttempt>(broadcast.hear(TimerFired{timer.timer})), !works_by_then);
    }
}

TEST(LiveSupervisor, SaysOnceThatTheEncoderIsTooSlowAndOnceThatItHasRecovered) {
    Broadcast broadcast;
    broadcast.go_live();
    const auto progress = [&](std::string_view speed, Duration later) {
        return logged(
            broadcast.hear(OutputLine{1, fmt::format("frame=9 bitrate=1747.6kbits/s speed={}", speed)}, later));
    };
    // A speed of 0.95x is not slow and breaks off the first spell, or the 0.9x at 10 s would
    // already be logged. That 0.9x begins the second spell, which "N/A" does not disturb, and the
    // message comes exactly 10 s later.
    EXPECT_EQ(progress("0.5x", 0s), Lines{});
    EXPECT_EQ(progress("0.95x", 5s), Lines{});
    EXPECT_EQ(progress("0.9x", 5s), Lines{});
    EXPECT_EQ(progress("N/A", 0s), Lines{});
    EXPECT_EQ(progress("0.9x", 9999ms), Lines{});
    EXPECT_EQ(progress("  0.87x", 1ms), Lines{"Encoder slower than real time for 10 s (0.87x, 1.7 Mbit/s)"});
    // Still slow after another minute, but already reported; only the recovery is logged next.
    EXPECT_EQ(progress("0.87x", 1min), Lines{});
    EXPECT_EQ(progress("1x", 1s), Lines{"Encoder back to real time (1.00x)"});
}

}  // namespace
}  // namespace mavlix::core
