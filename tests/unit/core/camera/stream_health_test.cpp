#include "core/camera/simulated_court.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using test::holds;
using test::only;
using test::SimulatedCourt;
using enum StreamProcessKind;

/// A court whose startup grace is over.
struct SettledCourt : SimulatedCourt {
    SettledCourt() {
        start();
        run_for(125s);
        history.clear();
    }

    void newest_segment_is(Duration age) {
        scan = [this, age] { return HlsScan{{{"segment_00000.ts", wall() - age}}}; };
    }

    std::string drop_reason() const {
        const auto reasons = statuses(command::StreamStatus::Kind::Dropped);
        return reasons.empty() ? "none" : reasons.front();
    }
};

TEST(StreamHealth, ASilentPreviewDropsTheStreamAndGetsLongerJustAfterAStart) {
    SettledCourt court;
    court.sends_frames = false;
    EXPECT_EQ(court.run_until_logged("No data received for 15 seconds"), 14s);
    EXPECT_EQ(court.drop_reason(), "preview-data-timeout");

    court.sends_frames = true;
    court.run_until_logged("Stream restored");
    court.sends_frames = false;
    EXPECT_EQ(court.run_until_logged("No data received for 60 seconds"), 60s);
}

TEST(StreamHealth, SegmentsMayBeOlderWhileTheCourtIsLive) {
    const struct {
        bool live, scoreboard;
        Duration limit;
    } cases[]{{false, false, 15s}, {true, false, 30s}, {true, true, 45s}};
    for (const auto& [live, scoreboard, limit] : cases) {
        SettledCourt court;
        court.context = {.live_streaming = live, .live_scoreboard = scoreboard};
        court.newest_segment_is(limit);
        court.run_for(30s);
        EXPECT_EQ(court.drop_reason(), "none") << limit.count();
        court.newest_segment_is(limit + 1ms);
        court.run_for(30s);
        EXPECT_EQ(court.drop_reason(), "stale-segments") << limit.count();
        EXPECT_EQ(court.logged("Consecutive HLS failures"), 1) << "the restart is the same failure";
        EXPECT_EQ(court.logged("PROCESS DIED"), 0);
    }
}

TEST(StreamHealth, ARecorderThatWritesNothingIsRestartedInTheEnd) {
    const struct {
        HlsScan scan;
        Duration after;
        std::string_view reason;
    } cases[]{
        {HlsScan::value_type{}, 120s, "no-hls-segments"},
        {HlsScan::value_type(2), 120s, "no-hls-segments-stat-failure"},
        {std::nullopt, 600s, "hls-no-segment-10m"},
    };
    for (const auto& [scan, after, reason] : cases) {
        SettledCourt court;  // Its last good check was 5 s ago.
        court.scan = [&] { return scan; };
        EXPECT_EQ(court.run_until_dropped(), after - 5s) << reason;
        EXPECT_EQ(court.drop_reason(), reason);
    }
}

TEST(StreamHealth, APauseIsOnlyEverExtendedAndYieldsToTheFailsafeAlone) {
    SettledCourt court;
    court.newest_segment_is(1h);
    court.carry_out(court.stream.pause_health_checks(court.now, 1h, "going-live"));
    EXPECT_TRUE(court.stream.pause_health_checks(court.now, 1min, "shorter").empty());
    court.run_for(9min);
    EXPECT_EQ(court.drop_reason(), "none");
    court.run_for(1min);
    EXPECT_EQ(court.drop_reason(), "hls-no-segment-10m");

    SettledCourt resumed;
    resumed.newest_segment_is(1h);
    resumed.carry_out(resumed.stream.pause_health_checks(resumed.now, 1h, "going-live"));
    resumed.carry_out(resumed.stream.resume_health_checks("done"));
    resumed.run_for(30s);
    EXPECT_EQ(resumed.logged("Resuming HLS health checks (done, previous pause: going-live)"), 1);
    EXPECT_EQ(resumed.drop_reason(), "stale-segments");
}

TEST(StreamHealth, NoCameraIsBlamedForTheTimeTheStationStoodStill) {
    SettledCourt noticing, told, woken;
    noticing.now += 1h;
    told.context = {.runtime_pause = 90s, .runtime_pause_key = {{9002, RuntimePauseCheck::HlsSegmentCheck}}};
    woken.carry_out(woken.stream.on_power_event(woken.now, 120s, "resume").value());
    for (auto* court : {&noticing, &told, &woken}) {
        court->sends_frames = false;
        court->newest_segment_is(1h);
        court->run_for(55s);
        EXPECT_EQ(court->drop_reason(), "none");
    }
    EXPECT_EQ(only<command::ReportRuntimePause>(noticing.history).size(), 3) << "each check notices";
    EXPECT_EQ(told.logged("(90s remaining, reason: runtime-pause:hls-segment-check-port-9002)"), 3);
}

TEST(StreamHealth, APreviewTimeoutThatIsOffItsTimeStartsOver) {
    for (const Duration comes_after : {1ms, 17'000ms, 100'000ms}) {
        SettledCourt court;
        court.sends_frames = false;
        court.now += comes_after;
        court.carry_out(court.stream.init_cam(event::Timer{1, TimerKind::PreviewTimeout}, court.now, court.context));
        EXPECT_EQ(court.drop_reason(), "none") << comes_after.count();
        EXPECT_EQ(court.run_until_logged("No data received"), 15s) << comes_after.count();
    }
}

TEST(SegmentCheck, AsksForOneRestartUntilTheSegmentsAreHealthyOrTheCooldownHeldItBack) {
    const Generation token = 1;
    CommandList out{9001, token};
    HlsFailureTracker failures;
    const Instant start{};
    const auto wall_at_start = from_unix_ms(1'700'000'000'000);
    SegmentCheck check{start};
    const SupervisorContext quiet, scoreboard{.live_streaming = true, .live_scoreboard = true};
    const struct {
        Duration at, newest_age;
        const SupervisorContext& context;
        bool restarts;
        std::string_view says;
    } scans[]{
        {30s, 20s, quiet, true, "restarting HLS buffer"},
        {60s, 50s, quiet, false, "HLS restart already in progress, skipping duplicate restart"},
        {90s, 2s, quiet, false, "HLS health restored"},
        {120s, 20s, quiet, true, "restarting HLS buffer"},
        {135s, 2s, quiet, false, "HLS health restored"},
        {150s, 50s, scoreboard, false, "cooldown active"},
        {180s, 80s, scoreboard, false, "cooldown active"},  // not taken for a restart under way
        {250s, 150s, scoreboard, true, "restarting HLS buffer"},
    };
    for (const auto& [at, newest_age, context, restarts, says] : scans) {
        const auto now = start + at;
        const std::vector<ScannedSegment> files{{"segment_00000.ts", wall_at_start + at - newest_age}};
        check.note_scan(files, wall_at_start + at, now);
        EXPECT_EQ(check.check_segments(files, now, context, failures, out).has_value(), restarts) << at.count();
        const auto commands = out.take();
        EXPECT_TRUE(std::ranges::any_of(commands, [&](const RuntimeCommand& command) {
            const auto* line = std::get_if<LogLine>(&command);
            return line && line->text.contains(says);
        })) << at.count();
    }
}

TEST(HlsFailureTracker, AlertsFromTheThirdFailureOnWithGrowingPauses) {
    const Generation token = 1;
    CommandList out{9001, token};
    HlsFailureTracker tracker;
    std::vector<int> alerted_at;
    for (int minute = 1; minute <= 200; ++minute) {
        tracker.record_failure(Instant{minute * 1min}, "", out);
        if (holds<command::Alert>(out.take())) alerted_at.push_back(minute);
    }
    EXPECT_THAT(alerted_at, testing::ElementsAre(3, 8, 18, 38, 78, 138, 198));
}

TEST(HlsFailureTracker, ReportsFlappingAtMostEveryHalfHour) {
    const auto flapping_minutes = [](int period) {
        const Generation token = 1;
        CommandList out{9001, token};
        HlsFailureTracker tracker;
        std::vector<int> minutes;
        for (int minute = period; minute <= 60; minute += period) {
            tracker.record_failure(Instant{minute * 1min}, "", out);
            tracker.on_healthy(out);
            if (holds<command::Alert>(out.take())) minutes.push_back(minute);
        }
        return minutes;
    };
    EXPECT_THAT(flapping_minutes(5), testing::ElementsAre(25, 55));
    EXPECT_THAT(flapping_minutes(8), testing::IsEmpty());
}

TEST(StreamOutput, RareKeyFramesSwitchThePreviewToFullDecodingOnce) {
    for (const auto& [period, switches] : {std::pair{2000ms, 0}, {2500ms, 1}}) {
        SimulatedCourt court;
        court.frame_period = period;
        court.start();
        court.run_for(1min);
        EXPECT_EQ(only<command::KillPid>(court.history).size(), switches);
    }

    SimulatedCourt court;
    court.sends_frames = false;
    court.start();
    for (const auto* line : {"time=00:00:01.00", "time=N/A", "time=00:00:01.00"}) {
        court.run_for(1500ms);
        court.send(event::StderrLine{Ravure, line});
    }
    EXPECT_FALSE(holds<command::KillPid>(court.history)) << "the camera itself is silent";
    court.send(event::StderrLine{Ravure, "frame=9 time=00:00:01.50 bitrate=N/A"});
    EXPECT_THAT(only<command::Spawn>(court.history).back().args, testing::Contains("-r"));
}

TEST(StreamOutput, TheLastFrameOfADroppedStreamStartsNoNewPreview) {
    SimulatedCourt court;
    court.start();
    court.run_for(1500ms);
    court.now += 3s;
    court.recast_dies();
    court.history.clear();
    court.send(event::PreviewFrame{});
    EXPECT_FALSE(holds<command::Spawn>(court.history));
}

TEST(StreamOutput, RecastLinesAreLoggedOncePerKindOfTroubleWithoutThePassword) {
    const struct {
        const char* line;
        std::size_t lines_logged;
    } cases[]{
        {"Input stream #0:0: 12 decode errors", 0},
        {"Connection timed out", 1},
        {"rtsp://admin:s3cr%40t@cam/main: Connection refused: error", 2},
        {"Invalid data: codec not supported", 2},
    };
    SettledCourt court;
    court.send(event::StderrLine{Ravure, "the first line is announced"});
    for (const auto& [line, lines_logged] : cases) {
        court.history.clear();
        court.send(event::StderrLine{Ravure, line});
        EXPECT_EQ(court.history.size(), lines_logged) << line;
        EXPECT_EQ(court.logged("s3cr"), 0);
    }
}

TEST(StreamOutput, ALongRunOfLowFrameRatesRestartsTheStreamFourTimesAtMost) {
    SettledCourt court;
    for (std::size_t round = 0; round < 5; ++round) {
        for (const auto* line : {"fps=15.0", "fps= 2", "fps=.", "fps=25"}) court.send(event::StderrLine{Ravure, line});
        for (int i = 1; i < 2500; ++i) court.send(event::StderrLine{Ravure, "frame=1 fps= 12 q=-1.0"});
        EXPECT_EQ(court.alerts<alert::DroppedFrames>().size(), round);
        court.send(event::StderrLine{Ravure, "fps=2.5x rtsp://admin:s3cr%40t@cam/main"});
        court.run_for(15s);
    }
    const auto alerts = court.alerts<alert::DroppedFrames>();
    ASSERT_EQ(alerts.size(), 4);
    EXPECT_EQ(court.logged("Stream restored"), 4);
    EXPECT_EQ(alerts[0].data.back(), "fps=2.5x rtsp://admin:****@cam/main");
    EXPECT_FALSE(alerts[2].stop_checking);
    EXPECT_TRUE(alerts[3].stop_checking);
}

// One fault makes one report, unless holding it back would leave the stream without a recast or a recorder.
TEST(StreamHealth, ASecondDropIsHeldBackOnlyWhileTheRecastAndTheRecorderRun) {
    using Kind = command::StreamStatus::Kind;
    SettledCourt court;
    for (int i = 0; i < 2500; ++i) court.send(event::StderrLine{Ravure, "frame=1 fps= 12 q=-1.0"});
    ASSERT_EQ(court.statuses(Kind::Dropped).size(), 1);
    court.send(event::SpawnFailed{Preview, "no such file"});  // before the group has stopped
    EXPECT_EQ(court.logged("Stream-dropped already emitted, skipping duplicate"), 1);
    EXPECT_EQ(court.statuses(Kind::Dropped).size(), 1);
    EXPECT_EQ(std::ranges::count(test::only<command::StartInterval>(court.history), TimerKind::StreamHealth,
                                 &command::StartInterval::kind),
              1)
        << "the checks run again";

    court.run_for(100ms);
    court.send(event::SpawnFailed{Preview, "no such file"});
    EXPECT_EQ(court.logged("Duplicate stream-dropped suppressed would stall recovery (unspecified)"), 1);
    EXPECT_EQ(court.statuses(Kind::Dropped).size(), 2);
    EXPECT_LE(court.run_until_logged("Stream restored"), 20s);
    EXPECT_TRUE(court.stream.is_recording());
}

/// A court whose recorder writes a segment every 2 s until told to stop. Each file keeps the wall-clock time it was
/// written at, whatever is done to that clock later.
struct RecordingCourt : SimulatedCourt {
    RecordingCourt() {
        scan = [this] {
            write();
            return HlsScan{files};
        };
    }

    void set_wall_clock(Duration by) {
        write();
        wall_set_by += by;
    }

    void write() {
        for (; writes && next_write <= now; next_write += 2s)
            files.push_back({fmt::format("segment_{:05}.ts", written++), wall() - (now - next_write)});
        if (files.size() > kept) files.erase(files.begin(), files.end() - kept);
    }

    static constexpr std::size_t kept = 30;  // a minute's buffer

    bool writes = true;
    Instant next_write = now;
    int written = 0;
    std::vector<ScannedSegment> files;
};

TEST(StreamHealth, EachRuleKeepsItsTimeWhenTheWallClockIsSetEitherWay) {
    const struct {
        std::string_view rule;
        std::function<void(RecordingCourt&)> fault;
        std::string_view text;
        Duration earliest, latest;  ///< After the fault, which comes once the startup grace is over.
    } rules[]{
        {"stalled recorder", [](auto& court) { court.writes = false; }, "HLS segments are STALE", 15s, 75s},
        {"no segments", [](auto& court) { court.scan = [] { return HlsScan{HlsScan::value_type{}}; }; },
         "No HLS segments for", 120s, 150s},
        {"failsafe", [](auto& court) { court.scan = [] { return HlsScan{}; }; }, "HLS FAILSAFE TRIGGERED", 600s, 630s},
        {"silent preview", [](auto& court) { court.sends_frames = false; }, "No data received for 15 seconds", 14s,
         16s},
        {"healthy", [](auto&) {}, "Stream dropped", 1h, 2h},
    };
    for (const auto set_by : {-1h, 0h, 1h}) {
        for (const auto& [rule, fault, text, earliest, latest] : rules) {
            RecordingCourt court;
            court.start();
            court.run_for(10s);
            court.set_wall_clock(set_by);  // during the startup grace
            EXPECT_LE(court.run_until_logged("HLS segments healthy"), 140s) << rule << " " << set_by.count();

            court.write();
            fault(court);
            court.run_for(1s);
            court.set_wall_clock(set_by);  // and once more after the fault
            const auto noticed = court.run_until_logged(text) + 1s;
            EXPECT_GE(noticed, earliest) << rule << " " << set_by.count();
            EXPECT_LE(noticed, latest) << rule << " " << set_by.count();
            EXPECT_EQ(court.statuses(command::StreamStatus::Kind::Dropped).empty(), rule == "healthy")
                << rule << " " << set_by.count();
        }
    }
}

TEST(SegmentCheck, ASegmentWrittenJustBeforeTheWallClockWasSetIsJudgedByItsTrueAge) {
    for (const auto set_by : {-1h, 1h}) {
        const Instant start{};
        const auto wall_at = [&](Duration since_start) { return from_unix_ms(1'700'000'000'000) + since_start; };
        const Generation token = 1;
        HlsFailureTracker failures;
        SegmentCheck check{start};
        std::vector<ScannedSegment> files;
        const auto scan_at = [&](Duration since_start, WallTime shows) {
            CommandList out{9001, token};
            check.note_scan(files, shows, start + since_start);
            check.check_segments(files, start + since_start, {}, failures, out);
            std::string said;
            for (const auto& line : only<LogLine>(out.take())) said += line.text + "\n";
            return said;
        };

        // The watch sees each file come, so the step moves neither.
        files.push_back({"segment_00000.ts", wall_at(28s)});
        check.arrivals()->lock()->saw("segment_00000.ts", start + 28s);
        EXPECT_THAT(scan_at(30s, wall_at(30s)), testing::HasSubstr("healthy (2s since")) << set_by.count();
        files.push_back({"segment_00001.ts", wall_at(58s)});  // then the clock is set, and the recorder stalls
        check.arrivals()->lock()->saw("segment_00001.ts", start + 58s);
        EXPECT_THAT(scan_at(60s, wall_at(60s) + set_by), testing::HasSubstr("healthy (2s since")) << set_by.count();
        EXPECT_THAT(scan_at(90s, wall_at(90s) + set_by), testing::HasSubstr("STALE")) << set_by.count();
    }
}

}  // namespace
}  // namespace mavlix::core
