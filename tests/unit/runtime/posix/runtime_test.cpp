/*
 * Drives a whole Runtime through its message handle, with a shell script in place of ffmpeg,
 * cameras whose probes the test answers, and outputs that record what they are given. Messages go
 * to the supervisor on a strand, which starts script processes. Their effects come back as preview
 * frames, encoder events, log lines, the list of children, and bytes read from the hub port. The
 * fixture's helpers wait for one such effect before the test goes on, because the processes run at
 * their own pace.
 */
#include "runtime/runtime.h"

#include "runtime/groups/proc_registry.h"
#include "runtime/stream_dir.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"
#include "support/script.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::runtime {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// Tells the roles apart by their arguments. The recast repeats its camera's address, and dies when told to.
constexpr auto fake_ffmpeg = R"sh(
case "$*" in
    live) while read -r line; do echo "heard $line" >&2; done ;;
    *segment_1.ts) printf 'Input #0\nStream #0:1: Audio: aac\n' >&2; exit 1 ;;
    *image2*) printf '\377\330picture\377\331' ;;
    *pipe:1*) while [ ! -e "$0.die" ]; do echo "$*"; sleep 0.05; done; echo "lost: $*" >&2; exit 1 ;;
esac
exec sleep 600
)sh";

/// Cameras that answer only when the test says so.
struct HeldCameras : CameraHooks {
    // Each probe hands the test a sender of its own and then waits on it. A sender dropped without
    // an answer closes the channel, which counts as false, so a test that ignores it does not
    // leave the probe hanging.
    Task<Result<bool>> probe(std::uint16_t, bool, bool) override {
        auto answer = make_channel<bool>(1);
        probes.sender.try_send(std::move(answer.sender));
        co_return (co_await answer.receiver.next()).value_or(false);
    }
    Task<Result<StreamUris>> stream_uris(std::uint16_t) override { co_return StreamUris{"rtsp://camera/main"}; }
    Task<Result<TimeSync>> sync_time(std::uint16_t) override { co_return fail("no clock"); }

    Channel<Sender<bool>> probes = make_channel<Sender<bool>>(unbounded);
};

struct RecordedOutputs : Outputs {
    const Logger& log() const override { return logger; }
    void alert(const core::StreamAlert&, std::string, const core::AlertContext&) override {}
    void stream_event(const StreamReport&) override {}
    void ui_event(std::uint16_t, std::string frame) override { frames.sender.try_send(std::move(frame)); }
    void clip_saved(Json, std::optional<core::PressId>) override {}
    void keep_cut(core::PressId, const core::CutOutput&) override {}
    void press_failed(const core::clip_effect::PressFailed&) override {}
    void forget_press(core::PressId) override {}
    std::optional<std::string> clip_commentary(std::uint16_t, std::span<const core::FootageSpan>, Moment) override {
        return {};
    }
    void publish_streams(std::vector<core::StreamSummary>) override {}
    // Replaces the whole list, so a reader sees the latest state and not a history.
    void publish_names(std::vector<ChildRole> list) override { children.replace(std::move(list)); }
    void record(ChildRole, std::optional<Duration>) override {}

    test::CapturedLog captured;
    Logger logger = captured.logger();
    Channel<std::string> frames = make_channel<std::string>(unbounded);
    Guarded<std::vector<ChildRole>> children;
};

/// Reads until `text` has come.
Task<bool> comes_on(host::TcpSocket& socket, std::string text) {
    std::string all;
    std::string buffer(4096, '\0');
    while (!all.contains(text)) {
        const auto count = (co_await host::read_some(socket, buffer)).value_or(0);
        if (count == 0) co_return false;
        all.append(buffer, 0, count);
    }
    co_return true;
}

class RuntimeTest : public testing::Test {
protected:
    // Runs after tests that have already shut down too, so sending Shutdown and joining must both
    // work a second time.
    ~RuntimeTest() override { shut_down(); }

    void send(RuntimeMessage message) { test::run(runtime_.handle().send(std::move(message))); }

    void shut_down() {
        send(Shutdown{});
        EXPECT_TRUE(test::run(supervisor_.join()));
    }

    /// Gives the means to answer the camera's first probe.
    Sender<bool> add_camera(std::string user) {
        // The port is let go just before the camera is added, as its hub has to listen there.
        if (!keep_hub_port_taken_) hub_port_holder_.reset();
        send(AddCamera{port_, {.host = "camera", .username = std::move(user), .password = "secret"}});
        return test::run(cameras_.probes.receiver.next()).value();
    }

    // The picture comes from the script's image2 branch, where octal 377 330 is FF D8. Seeing it
    // proves that the probe's answer was taken and that processes have started. One frame is taken
    // from the channel per call.
    void start_recording(std::string user) {
        add_camera(std::move(user)).try_send(true);
        EXPECT_EQ(test::run(outputs_.frames.receiver.next()), "\xFF\xD8picture\xFF\xD9");
    }

    // Polls without a time limit of its own, so a line that never comes keeps the test waiting
    // here.
    Task<> until_logged(std::string text) {
        while (!testing::Value(outputs_.captured.lines(), Contains(HasSubstr(text)))) co_await sleep_for(10ms);
    }

    // std::get throws if another kind of event comes first, so the order of events is checked as
    // well.
    template <class Event>
    Event next_encoder_event() {
        return std::get<Event>(test::run(encoder_.receiver.next()).value());
    }

    // Members are initialised in the order of declaration. The port must be known before port_ is
    // worked out, and the folder, cameras and outputs must exist before the runtime that is given
    // them, and outlive it.
    const Executor strand_ = test::scheduler().make_strand();
    // Held until a camera is added, so that no other socket is given the port meanwhile.
    std::optional<host::TcpListener> hub_port_holder_ = host::listen_on(strand_, host::loopback(0)).value();
    const std::uint16_t hub_port_ = hub_port_holder_->local_endpoint().port();
    bool keep_hub_port_taken_ = false;
    // Undoes the offset that consumer_port adds, so that the hub of camera port_ listens on
    // hub_port_.
    const std::uint16_t port_ = hub_port_ - core::consumer_port(0);
    test::ScratchDir folder_;
    HeldCameras cameras_;
    RecordedOutputs outputs_;
    Channel<EncoderEvent> encoder_ = make_channel<EncoderEvent>(unbounded);
    Runtime runtime_{strand_,
                     {test::write_script(folder_ / "ffmpeg", fake_ffmpeg), folder_ / "hls", folder_ / "clips"},
                     cameras_,
                     outputs_};
    TaskHandle supervisor_ = spawn(strand_, "runtime", runtime_.run());
};

// Pid 13 was never added, so removing it must not take out 11 or 12. Removing 11 afterwards leaves
// 12 alone.
TEST(ProcRegistry, AnEndOfAChildThatWasNeverListedLeavesTheListAlone) {
    RecordedOutputs outputs;
    ProcRegistry registry{outputs};
    const auto tracker = registry.tracker("hls");
    tracker.add(11);
    tracker.add(12);
    tracker.remove(13, {});
    tracker.remove(11, {});
    const auto listed = outputs.children.copy();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].pid, 12);
}

TEST_F(RuntimeTest, AReplacedCameraTakesItsRequestsAndProcessesWithIt) {
    // The probe of the first camera is left unanswered. Adding the second on the same port ends
    // that probe, which shows as a closed channel when the answer comes at last.
    const auto late_answer = add_camera("first");
    start_recording("second");
    EXPECT_EQ(late_answer.try_send(true), SendStatus::Closed);
    auto old_reader = test::run(host::connect_to(host::loopback(hub_port_))).value();
    // The script's recast repeats its arguments, the camera's address among them, so the bytes
    // from the hub tell which camera feeds it.
    EXPECT_TRUE(test::run(comes_on(old_reader, "second:secret@")));

    start_recording("third");
    // A single recording camera has three processes, as the live encoder test finds too. A higher
    // number would mean that some of the second camera's were left.
    EXPECT_EQ(outputs_.children.lock()->size(), 3);
    // The old connection has to end, not pass over to the third camera. A new one to the same port
    // gets the new feed.
    EXPECT_FALSE(test::run(comes_on(old_reader, "third:secret@")));
    auto reader = test::run(host::connect_to(host::loopback(hub_port_))).value();
    EXPECT_TRUE(test::run(comes_on(reader, "third:secret@")));

    shut_down();
    EXPECT_THAT(outputs_.children.copy(), IsEmpty());
    // With the supervisor gone nobody can answer, which gives nullopt and not a count of zero.
    EXPECT_EQ(test::run(runtime_.handle().clip_jobs_running()), std::nullopt);
}

TEST_F(RuntimeTest, AClipThatAStopCutsShortIsReportedAsFailed) {
    start_recording("admin");
    send(SetClipPipeline{{.mappings = {{"c1", "Centre", "1", port_}}}});
    // A press is refused until the recorder's start has been reported.
    while (test::run(runtime_.handle().clip_jobs_running()) == 0)
        send(ClipForPort{port_, {"2024-05-01T18:30:12", wall_now()}});

    shut_down();
    EXPECT_THAT(outputs_.captured.lines(), Contains(HasSubstr("The station stopped before the clip was saved")));
}

TEST_F(RuntimeTest, ALiveEncoderIsFedHeardAndStoppedAlone) {
    // There is no address to read from until the camera has been added.
    EXPECT_EQ(test::run(runtime_.handle().live_address(port_)), std::nullopt);
    start_recording("admin");
    auto reader = test::run(host::connect_to(test::run(runtime_.handle().live_address(port_)).value())).value();
    EXPECT_TRUE(test::run(comes_on(reader, "admin:secret@")));
    reader.close();
    test::run(until_logged("Live encoder left"));

    // The line is queued before the encoder starts. The script's live branch reads it from
    // standard input and repeats it on standard error, so one EncoderLine proves both directions.
    auto feed = make_channel<std::string>(1);
    feed.sender.try_send("commentary\n");
    send(StartLive{port_, 7, {"live"}, encoder_.sender, std::move(feed.receiver)});
    EXPECT_EQ(next_encoder_event<EncoderStarted>().key, 7);
    EXPECT_EQ(next_encoder_event<EncoderLine>().text, "heard commentary");

    send(StopLiveEncoder{port_, 7});
    // Stopping the encoder must leave the camera's own three processes running, and the end must
    // not be put down to a camera restart.
    EXPECT_FALSE(next_encoder_event<EncoderEnded>().camera_restarting);
    EXPECT_EQ(outputs_.children.lock()->size(), 3);
}

TEST_F(RuntimeTest, ADyingRecastLeavesItsLastWordsRedactedAndTheLiveSessionIsTold) {
    start_recording("admin");
    send(StartLive{port_, 7, {"encode"}, encoder_.sender});
    next_encoder_event<EncoderStarted>();

    // The recast looks for this file beside the script on each round. Once it is there, it writes
    // its arguments with the password to standard error and exits with 1.
    ASSERT_TRUE(host::write_file(folder_ / "ffmpeg.die", ""));
    test::run(until_logged("A live encoder was running on this camera"));
    // The stop comes after the recast has died, and the end is still reported as part of the
    // camera's restart.
    send(StopLiveEncoder{port_, 7});
    EXPECT_TRUE(next_encoder_event<EncoderEnded>().camera_restarting);
    EXPECT_THAT(outputs_.captured.lines(), Contains(testing::ContainsRegex("Ravure stderr: lost: .*admin:\\*{4}@")));
    EXPECT_THAT(outputs_.captured.lines(), testing::Not(Contains(HasSubstr("secret"))));
}

TEST_F(RuntimeTest, TheAudioProbeWaitsForFootageWithoutHoldingTheSupervisorUp) {
    auto answer = make_channel<core::AudioAnswer>(1);
    send(ProbeCameraAudio{port_, answer.sender});
    // An answer here, while the probe has no footage yet, shows that the supervisor is not waiting
    // for it.
    EXPECT_EQ(test::run(runtime_.handle().clip_jobs_running()), 0);

    // For this name the script prints an audio stream and exits with 1, so the answer has to come
    // from the text and not from the exit code.
    ASSERT_TRUE(host::write_file(stream_dir(folder_ / "hls", port_) / "segment_1.ts", "footage"));
    EXPECT_EQ(test::run(answer.receiver.next()), core::AudioAnswer::HasAudio);
}

TEST_F(RuntimeTest, ATakenHubPortOrAMissingFfmpegIsReported) {
    // The fixture's listener stays open, so the hub cannot bind its port.
    keep_hub_port_taken_ = true;
    std::filesystem::remove(folder_ / "ffmpeg");

    add_camera("admin").try_send(true);
    test::run(until_logged(fmt::format("[TCP Server {}] failed to listen on {}: ", port_, hub_port_)));
    test::run(until_logged("No such file or directory"));

    send(StartLive{port_, 7, {"live"}, encoder_.sender});
    // The first event is already the end, as an encoder that could not be started reports no
    // start.
    EXPECT_EQ(next_encoder_event<EncoderEnded>().key, 7);
}

}  // namespace
}  // namespace mavlix::runtime
