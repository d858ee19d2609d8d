#include "app/dashboard/notifier.h"

#include "support/captured_log.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"
#include "support/websocket_server.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class NotifierTest : public ::testing::Test {
protected:
    test::ScratchDir folder;
    test::CapturedLog log;
    store::SettingsStore settings =
        store::SettingsStore::open(folder / "config.json", "", test::CapturedLog{}.logger());
};

TEST_F(NotifierTest, WithAnEmptyClubIdLogsItsAlertsWithoutTheirSecrets) {
    ASSERT_TRUE(settings.set(store::keys::club_details, {{"_id", ""}}));
    Notifier notifier{log.logger(), "https://backend.invalid/api", "key"};
    test::run(notifier.configure(settings));

    EXPECT_FALSE(test::run(notifier.send_alert(core::alert_payload({{"type", "t"}}, "rtsp://admin:hunter2@cam/"))));
    EXPECT_THAT(log.lines(), ElementsAre("[Notifications] not signed in to a club: alerts are logged only",
                                         R"([Alert] t not delivered: no notification link )"
                                         R"(({"type":"t","errorMessage":"rtsp://admin:****@cam/"}))"));
}

Task<> sign_in_twice(store::SettingsStore& settings, Logger log) {
    test::WebSocketServer server{co_await this_strand};
    Notifier notifier{std::move(log), server.url() + "/api", "key"};

    for (const std::string club : {"first", "second"}) {
        EXPECT_TRUE(settings.set(store::keys::club_details, {{"_id", club}}));
        co_await notifier.configure(settings);
        co_await notifier.configure(settings);
        auto peer = co_await server.accept();
        co_await peer.say("0{}");
        EXPECT_THAT(co_await peer.hear(), HasSubstr(club));
        co_await peer.say("40/agent,");
        EXPECT_THAT(co_await peer.hear(), HasSubstr(R"("liveStreams":[])"));

        const core::LiveStreamRef live{"court", "video", "Private", from_unix_ms(0), std::nullopt, 9001};
        notifier.record_live_session(live);
        EXPECT_THAT(co_await peer.hear(),
                    HasSubstr(R"([{"courtId":"court","port":9001,"videoId":"video","privacy":"Private",)"
                              R"("liveSince":"1970-01-01T00:00:00.000Z","endsAt":null}])"));
        notifier.record_live_session(live);
        notifier.remove_live_session(9002);
        notifier.remove_live_session(9001);
        EXPECT_THAT(co_await peer.hear(), HasSubstr(R"("liveStreams":[])"));

        co_await notifier.send_stream_alert(core::alert::HlsUnstable{3}, "", {.port = 9001});
        EXPECT_THAT(co_await peer.hear(), HasSubstr(R"(["event",{"type":"hls_connection_unstable")"))
            << "no change, no snapshot";

        notifier.take_and_stop_session();
        EXPECT_EQ(co_await peer.hear(), "41/agent,");
    }
}

TEST_F(NotifierTest, RunsOneAgentForEachSignInAndPassesOnLiveChangesAndAlerts) {
    test::run(sign_in_twice(settings, log.logger()));
    EXPECT_THAT(log.lines(), testing::Contains("[RtspStream 9001] HLS unstable connection alert sent"));
}

}  // namespace
}  // namespace mavlix::app
