#include "core/camera/simulated_court.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using test::holds;
using test::only;
using testing::ElementsAre;

class CameraConnection : public testing::Test, public test::SimulatedCourt {
protected:
    void connect() {
        start();
        run_for(3s);
        ASSERT_TRUE(holds<command::CameraConnected>(history));
    }

    std::vector<std::int64_t> waits_in_seconds(TimerKind kind) const {
        std::vector<std::int64_t> waits;
        for (const auto& timer : only<command::StartTimer>(history))
            if (timer.kind == kind) waits.push_back(timer.delay / 1s);
        return waits;
    }

    void TearDown() override { EXPECT_EQ(logged("s3cr"), 0); }
};

TEST_F(CameraConnection, StartsThreeProcessesOnAnEmptyBufferAndThenLeavesAGoodCameraAlone) {
    connect();
    run_for(1h);

    const auto spawns = only<command::Spawn>(history);
    ASSERT_EQ(spawns.size(), 3);
    EXPECT_THAT(spawns[0].args, testing::Contains("rtsp://admin:s3cr%40t@cam/Streaming/Channels/102"));
    EXPECT_THAT(spawns[1].args, testing::Contains("rtsp://admin:s3cr%40t@cam/Streaming/Channels/101"));
    EXPECT_THAT(spawns[2].args, testing::Contains("tcp://127.0.0.1:18001?listen=0&timeout=0"));
    EXPECT_EQ(only<command::PrepareStream>(history).size(), 1);
    EXPECT_FALSE(holds<command::StopGroup>(history));
    EXPECT_TRUE(stream.is_recording());
    EXPECT_EQ(stream.summary(), (StreamSummary{port, "cam", 80, true}));
    EXPECT_EQ(stream.alert_context(wall()).rtsp_url, "rtsp://admin:****@cam/Streaming/Channels/101");
}

TEST_F(CameraConnection, AlertsNameTheCamerasRtspPortOnceItIsKnown) {
    main_uri = "rtsp://cam:8554/Streaming/Channels/101";
    EXPECT_EQ(stream.alert_context(wall()).rtsp_port, std::nullopt);
    connect();
    EXPECT_EQ(stream.alert_context(wall()).rtsp_port, 8554);
}

TEST_F(CameraConnection, RetriesAnAbsentCameraForEverAndAlertsOnceEachWay) {
    onvif_error = "timed out";
    start();
    run_until_logged("Error in initCam on port 9001 (attempt 12/8): timed out");
    EXPECT_THAT(waits_in_seconds(TimerKind::InitRetry), ElementsAre(4, 8, 16, 30, 30, 30, 30, 30, 30, 30, 30, 30));
    EXPECT_EQ(only<command::CameraInitFailed>(history)[0].text, "Issue mapping camera: cam. Retrying in 4 seconds...");

    onvif_error.reset();
    run_for(35s);
    EXPECT_TRUE(stream.is_recording());
    EXPECT_EQ(alerts<alert::InitialConnectionFailure>().size(), 1);
    EXPECT_EQ(alerts<alert::InitialConnectionRecovery>().size(), 1);
}

TEST_F(CameraConnection, GivesUpOnADeviceWithoutVideoAfterTenAnswers) {
    has_profile = false;
    start();
    run_for(1h);
    const auto notices = only<command::CameraInitFailed>(history);
    ASSERT_EQ(notices.size(), 10);
    EXPECT_THAT(notices[8].text, testing::EndsWith("doorbell. Retrying (9/10)..."));
    EXPECT_THAT(notices[9].text, testing::EndsWith("Giving up after 10 attempts."));
    EXPECT_EQ(notices[9].toast, 15s);
}

TEST_F(CameraConnection, NeverHandsFfmpegAnAddressThatIsNotRtsp) {
    main_uri = "file:///etc/passwd";
    start();
    run_for(1min);
    EXPECT_FALSE(holds<command::Spawn>(history));
    EXPECT_GT(only<command::CameraInitFailed>(history).size(), 1);
}

TEST_F(CameraConnection, AStartWithoutPicturesIsStoppedAndTriedAgainUnderANewToken) {
    sends_frames = false;
    start();
    // The derived sub-stream and then the main stream each get the start's 15 s.
    EXPECT_EQ(run_until_logged("Timed out waiting for stream startup data on port 9001"), 30s);
    EXPECT_FALSE(stream.is_recording());
    sends_frames = true;
    run_for(10s);
    EXPECT_TRUE(holds<command::CameraConnected>(history));
    EXPECT_EQ(only<command::Spawn>(history).back().token, 2);
}

TEST_F(CameraConnection, AFrameThatOutrunsTheKillOfAFailedStartDoesNotEndTheRetries) {
    sends_frames = false;
    start();
    run_for(1s);
    recast_dies();
    send(event::PreviewFrame{});
    sends_frames = true;
    run_for(1min);
    EXPECT_TRUE(stream.is_recording());
}

TEST_F(CameraConnection, SetsTheClockOfACameraThatRefusesItsLogin) {
    onvif_error = "Sender NOT Authorized";
    time_sync_error = "no such page";
    start();
    run_for(1s);
    EXPECT_EQ(logged(R"([FAILED] port=9001 host=cam attempt=1 message="no such page")"), 1);

    time_sync_error.reset();
    run_for(10s);
    EXPECT_EQ(logged(R"([START] port=9001 host=cam attempt=2 trigger=initial-connect-onvif-soap-error message=")"), 1);
    EXPECT_EQ(logged("[SYNCED] port=9001 host=cam attempt=2 previousMode=NTP timezone=unknown localTime=noon"), 1);
    EXPECT_EQ(logged("[RECOVERED] port=9001 host=cam attempt=2 result=initial-onvif-connected"), 1);

    onvif_error = "ONVIF SOAP Fault";
    recast_dies();
    run_for(20s);
    EXPECT_EQ(logged("[START] port=9001 host=cam attempt=1 trigger=reconnect-onvif-soap-error"), 1);
    EXPECT_EQ(logged("[RECOVERED] port=9001 host=cam attempt=0 result=stream-restored"), 1);
}

TEST_F(CameraConnection, ReconnectsWithBackOffAlertsOnceAndKeepsTheBuffer) {
    connect();
    onvif_error = "timed out";
    recast_dies(0);  // as when the camera closes its connection
    EXPECT_TRUE(stream.is_restarting());
    run_until_logged("Error probing camera (attempt 6)");
    EXPECT_THAT(waits_in_seconds(TimerKind::Reconnect), ElementsAre(10, 20, 40, 60, 60, 10, 20, 40, 60, 60, 60, 60));

    onvif_error.reset();
    run_until_logged("Stream restored for port: 9001");
    EXPECT_TRUE(stream.is_recording());
    EXPECT_FALSE(stream.is_restarting());
    EXPECT_EQ(only<command::PrepareStream>(history).size(), 1);
    EXPECT_EQ(alerts<alert::ReconnectionFailure>().size(), 1);
    EXPECT_EQ(alerts<alert::ReconnectionSuccess>().size(), 1);
}

TEST_F(CameraConnection, ASlowFirstFrameStillRestoresTheStream) {
    connect();
    first_frame_delay = 8s;
    recast_dies();
    run_for(10min);
    // Without a word from the recast, only another address may still give the picture in time.
    EXPECT_EQ(logged("Preview gave no picture from rtsp://admin:****@cam/Streaming/Channels/102 (no frame within 5s)"),
              1);
    EXPECT_THAT(statuses(command::StreamStatus::Kind::Failed), testing::IsEmpty());
    EXPECT_EQ(logged("Stream restored for port"), 1);
    EXPECT_EQ(logged("Recreating ffmpeg instances"), 1);
    EXPECT_FALSE(holds<command::Alert>(history));
}

TEST_F(CameraConnection, IgnoresWhatAnswersAnEarlierStepOrEarlierProcesses) {
    connect();
    recast_dies();
    run_until_logged("Stream restored");
    const CameraEvent stale[]{
        event::Probed{1, true},
        event::RequestFailed{1, "unauthorized"},
        event::Timer{1, TimerKind::Reconnect},
        event::Timer{1, TimerKind::PreviewTimeout},
        ProcEvent{1, event::Exited{StreamProcessKind::Ravure, 102, 1s, 1}},
    };
    for (const auto& event : stale) EXPECT_TRUE(stream.init_cam(event, now + 1s, context).empty()) << event.index();
}

TEST(UnaskedEnd, RestartsTheRecorderAloneOrDropsTheStreamOrLeavesItToWhatIsUnderWay) {
    using enum StreamProcessKind;
    enum class Outcome { RecorderAgain, Dropped, Nothing };
    const struct {
        std::string_view name;
        std::function<void(test::SimulatedCourt&)> before;
        StreamProcessKind kind;
        std::optional<int> code, signal;
        Outcome outcome;
        std::string_view says;
    } cases[]{
        // The system reports a kill by somebody else as the code 128 + n, and only our own as a signal.
        {"recorder killed", [](auto&) {}, Hls, 137, std::nullopt, Outcome::RecorderAgain,
         "HLS process was ended by SIGKILL from outside the station"},
        {"recorder ended", [](auto&) {}, Hls, 0, std::nullopt, Outcome::RecorderAgain, "HLS PROCESS DIED"},
        {"recast killed", [](auto&) {}, Ravure, std::nullopt, 9, Outcome::Dropped,
         "Ravure FFmpeg was killed unexpectedly (signal: SIGKILL), triggering stream recovery"},
        {"recast failed", [](auto&) {}, Ravure, 1, std::nullopt, Outcome::Dropped,
         "Ravure FFmpeg died unexpectedly (code: 1), triggering stream recovery"},
        {"recorder after the recast", [](auto& court) { court.dies(Ravure, std::nullopt, 9); }, Hls, 0, std::nullopt,
         Outcome::Nothing, "HLS PROCESS DIED"},
        {"recorder after the stop", [](auto& court) { court.carry_out(court.stream.stop_streams_cleanup()); }, Hls, 1,
         std::nullopt, Outcome::Nothing, "HLS PROCESS DIED"},
    };
    for (const auto& [name, before, kind, code, signal, outcome, says] : cases) {
        test::SimulatedCourt court;
        court.start();
        court.run_for(2min);
        before(court);
        court.history.clear();
        court.dies(kind, code, signal);
        const auto statuses = only<command::StreamStatus>(court.history);
        const bool dropped = std::ranges::any_of(
            statuses, [](const auto& status) { return status.kind == command::StreamStatus::Kind::Dropped; });
        EXPECT_EQ(court.spawned(Hls), outcome == Outcome::RecorderAgain ? 1 : 0) << name;
        EXPECT_EQ(dropped, outcome == Outcome::Dropped) << name;
        EXPECT_EQ(court.logged(says), 1) << name;
        EXPECT_EQ(court.spawned(Ravure) + court.spawned(Preview), 0) << name;
        EXPECT_FALSE(holds<command::PrepareStream>(court.history)) << name << ": the buffer is kept";
    }
}

TEST_F(CameraConnection, ARecorderThatDiesIsStartedAgainAtOnceAndOneThatDiesAgainWithinAMinuteRebuildsTheStream) {
    using enum StreamProcessKind;
    const auto recorder_started = [](const RuntimeCommand& command) {
        return std::holds_alternative<command::Spawn>(command) && std::get<command::Spawn>(command).kind == Hls;
    };
    const auto recorder_dies = [&] {
        const auto recorders = spawned(Hls);
        dies(Hls, 137);
        run_for(100ms);
        return spawned(Hls) - recorders;
    };
    start();
    run_until(recorder_started);
    const auto token = only<command::Spawn>(history).back().token;
    const struct {
        Duration after;
        bool again_at_once;
    } deaths[]{{0s, true}, {1min, true}, {50s, false}};  // the first before the stream has shown a frame
    for (const auto& [after, again_at_once] : deaths) {
        run_for(after);
        EXPECT_EQ(recorder_dies(), again_at_once ? 1 : 0) << after.count();
        EXPECT_EQ(only<command::Spawn>(history).back().token, token) << "the same feed";
    }
    EXPECT_EQ(logged("HLS process died again within 60s of its restart; restarting the stream now"), 1);
    EXPECT_EQ(statuses(command::StreamStatus::Kind::Dropped), std::vector<std::string>{"recorder-died-again"});

    EXPECT_LE(run_until(recorder_started), 11s) << "rebuilt once the first reconnect delay is over";
    EXPECT_NE(only<command::Spawn>(history).back().token, token);
    EXPECT_EQ(recorder_dies(), 1) << "the rebuilt stream starts with a revival of its own";
    EXPECT_LE(run_until_logged("Stream restored"), 5s);
    EXPECT_TRUE(stream.is_recording());
    EXPECT_EQ(only<command::PrepareStream>(history).size(), 1) << "the buffer is kept";
}

TEST_F(CameraConnection, AStoppedStreamReportsItsExitsAsExpectedAndDoesNothingMore) {
    connect();
    history.clear();
    carry_out(stream.stop_streams_cleanup());
    run_for(10min);
    EXPECT_EQ(logged("PROCESS STOPPED EXPECTEDLY"), 2);
    EXPECT_EQ(logged("Shutdown reason: stop-streams-cleanup"), 2);
    EXPECT_EQ(logged("Ravure process closed (code: null, signal: SIGKILL)"), 1);
    EXPECT_FALSE(holds<command::Spawn>(history) || holds<command::ProbeCamera>(history));
    EXPECT_FALSE(stream.summary().first_data);
}

}  // namespace
}  // namespace mavlix::core
