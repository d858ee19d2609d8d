#include "core/camera/simulated_court.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using test::holds;
using test::only;
using Fate = test::SimulatedCourt::Fate;
using enum StreamProcessKind;

// A family of low-cost cameras names lens and sub-stream in the path: "channel=2" is a lens that they lack.
constexpr std::string_view lens_in_path = "rtsp://cam/user=admin_password=_channel=1_stream=0.sdp?real_stream";
constexpr std::string_view their_sub = "rtsp://cam/user=admin_password=_channel=1_stream=1.sdp?real_stream";

/// A camera whose main stream flows, and whose preview addresses give pictures unless they contain one of `failing`.
struct Court : test::SimulatedCourt {
    explicit Court(std::vector<std::string> failing = {}, Fate failure = Fate::Missing) {
        recast_reports_progress = true;
        fails(std::move(failing), failure);
    }

    void fails(std::vector<std::string> failing, Fate failure) {
        fate = [failing = std::move(failing), failure](std::string_view address) {
            const auto fails = std::ranges::any_of(failing, [&](const auto& part) { return address.contains(part); });
            return fails ? failure : Fate::Shows;
        };
    }

    bool ever_stopped() const {
        using enum command::StreamStatus::Kind;
        const auto statuses = only<command::StreamStatus>(history);
        return holds<command::StopGroup>(history) || std::ranges::any_of(statuses, [](const auto& status) {
                   return status.kind == Dropped || status.kind == Failed;
               });
    }
};

std::string with_login(std::string_view address) {
    return fmt::format("rtsp://admin:s3cr%40t@{}", address.substr(std::string_view{"rtsp://"}.size()));
}

TEST(Preview, ACourtRecordsAndShowsTheFirstOfItsAddressesThatGivesAPicture) {
    const struct {
        std::string_view main;
        std::optional<std::string> sub;
        std::vector<std::string> failing;
        Fate failure;
        std::string_view shown;
    } cases[]{
        {lens_in_path, std::string{their_sub}, {"channel=2"}, Fate::Missing, their_sub},
        {lens_in_path, {}, {"channel=2"}, Fate::Missing, lens_in_path},
        {lens_in_path, "rtsp://cam/sub", {"channel=2"}, Fate::Silent, "rtsp://cam/sub"},
        {"rtsp://cam/Streaming/Channels/101",
         "rtsp://cam/sub",
         {"102", "sub"},
         Fate::Silent,
         "rtsp://cam/Streaming/Channels/101"},
        {"rtsp://cam/Streaming/Channels/101", "rtsp://cam/sub", {}, Fate::Missing, "rtsp://cam/Streaming/Channels/102"},
    };
    for (const auto& [main, sub, failing, failure, shown] : cases) {
        Court court{failing, failure};
        court.main_uri = main;
        court.sub_uri = sub;
        court.start();
        court.run_for(1min);
        EXPECT_TRUE(holds<command::CameraConnected>(court.history)) << main;
        EXPECT_TRUE(court.stream.is_recording()) << main;
        EXPECT_FALSE(court.ever_stopped()) << main;
        EXPECT_EQ(court.preview_address(), with_login(shown)) << main;
        EXPECT_EQ(court.spawned(Ravure), 1) << main;
        EXPECT_EQ(court.logged("Preview shows the"), failing.empty() ? 0 : 1) << main;
        EXPECT_EQ(court.logged("s3cr"), 0);
    }
}

TEST(Preview, ARestartBeginsWithTheAddressThatWorked) {
    Court court{{"channel=2"}};
    court.main_uri = lens_in_path;
    court.sub_uri = their_sub;
    court.start();
    court.run_for(1min);
    const auto previews_before = court.spawned(Preview);

    court.recast_dies();
    court.run_until_logged("Stream restored for port: 9001");
    EXPECT_EQ(court.spawned(Preview), previews_before + 1);
    EXPECT_EQ(court.preview_address(), with_login(their_sub));
}

TEST(Preview, WithoutAnyPictureTheCourtRecordsAndKeepsLookingOnlyWhileTheMainStreamFlows) {
    Court court{{"rtsp"}, Fate::Silent};
    court.start();
    EXPECT_EQ(court.run_until_logged("The main stream flows without a preview picture"), 15s);
    EXPECT_TRUE(holds<command::CameraConnected>(court.history));
    EXPECT_EQ(court.run_until_logged("No preview address gave a picture"), 15s);
    EXPECT_EQ(court.run_until_logged("Starting the preview again with the sub-stream derived"), 60s);

    court.fails({}, Fate::Silent);
    court.run_for(20s);
    EXPECT_FALSE(court.ever_stopped());
    EXPECT_EQ(court.preview_address(), with_login("rtsp://cam/Streaming/Channels/102"));
}

TEST(Preview, APreviewThatFailsWhileTheCourtRecordsIsRestartedAloneAndElsewhereIfNeedBe) {
    for (const auto failure : {Fate::Silent, Fate::Missing}) {
        Court court;
        court.start();
        court.run_for(3min);
        court.fails({"102"}, failure);
        court.run_for(1min);
        EXPECT_FALSE(court.ever_stopped()) << static_cast<int>(failure);
        EXPECT_EQ(court.spawned(Ravure), 1);
        EXPECT_EQ(court.preview_address(), with_login("rtsp://cam/Streaming/Channels/101"));
        EXPECT_EQ(court.logged("Preview shows the main stream"), 1);

        court.recast_reports_progress = false;  // the camera is gone, not just its sub-stream
        court.sends_frames = false;
        court.run_for(1min);
        EXPECT_TRUE(court.ever_stopped());
    }
}

}  // namespace
}  // namespace mavlix::core
