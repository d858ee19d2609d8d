#include "app/scoreboard/scoreboard_client.h"

#include "app/scoreboard/scoreboard_socket.h"
#include "support/captured_log.h"
#include "support/http_server.h"
#include "support/tasks.h"
#include "support/websocket_server.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

TEST(ScoreboardClient, AStartThatTheBackendRefusesFailsInItsWords) {
    test::run([]() -> Task<> {
        const std::pair<test::Reply, const char*> cases[]{
            {{409, R"({"message":"Court is taken","error":"Conflict"})"}, "Court is taken"},
            {{404, R"({"message":"","error":"Not Found"})"}, "Not Found"},
            {{502, "<html>"}, "Scoreboard request failed (502)"},
            {{200, R"({"sessionId":"outside the envelope"})"}, "The scoreboard session has no id"},
        };
        link::UiState ui;
        for (const auto& [reply, reason] : cases) {
            const test::HttpServer server{reply};
            const ScoreboardClient client{
                co_await this_strand, {server.url(), "key"}, test::CapturedLog{}.logger(), ui, ""};
            EXPECT_EQ((co_await client.start_session({.port = 9001})).error(), reason);
        }
    }());
}

TEST(ScoreboardSocket, OneThatIsDroppedDuringItsHandshakeIsNeverHeardOf) {
    test::run([]() -> Task<> {
        test::WebSocketServer server{co_await this_strand};
        std::optional<ScoreboardSocket> socket{std::in_place, co_await this_strand, server.url(),
                                               test::CapturedLog{}.logger(), [](const auto&) { ADD_FAILURE(); }};
        auto peer = co_await server.accept();
        co_await peer.say("0{}");
        EXPECT_EQ(co_await peer.hear(), "40");

        socket.reset();
        co_await peer.say(R"(40{"sid":"x"})");
        EXPECT_EQ(co_await peer.hear(), "41");
        EXPECT_EQ(co_await peer.hear(), "(close)");
    }());
}

}  // namespace
}  // namespace mavlix::app
