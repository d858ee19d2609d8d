#include "backend/sio/connection.h"

#include "support/tasks.h"
#include "support/websocket_server.h"

#include <gtest/gtest.h>

namespace mavlix::backend::sio {
namespace {

using test::WebSocketPeer;
using test::WebSocketServer;

const std::string hang_up = "(hang up)";
const std::string listen = "(listen)";
const std::string patient = "0{}";
const std::string hasty = R"(0{"pingInterval":200,"pingTimeout":200})";

/// Says the texts, and then stays silent.
Task<> play(WebSocketServer& server, std::vector<std::string> script) {
    auto peer = co_await server.accept();
    for (const auto& text : script) {
        if (text == hang_up)
            co_await peer.say("", WebSocketPeer::Opcode::Close);
        else if (text == listen)
            co_await peer.hear();
        else
            co_await peer.say(text);
    }
    while (co_await peer.hear() != "(close)") co_await sleep_for(10ms);
}

/// Why a connection to a server with this script was not made, or did not last.
Task<std::string> end_of(std::vector<std::string> script, Duration limit) {
    WebSocketServer server{co_await this_strand};
    const ScopedTask peer = spawn(co_await this_strand, "peer", play(server, std::move(script)));

    auto connection = co_await Connection::open(server.url(), Namespace{"/agent"}, Json(), limit);
    if (!connection) co_return connection.error();
    for (;;) {
        co_await connection->ready();
        if (const auto taken = co_await connection->take(); !taken) co_return taken.error();
    }
}

TEST(SocketConnection, NamesWhatWentWrongAtEachStep) {
    const struct {
        std::vector<std::string> script;
        std::string_view end;
        Duration limit = 20s;
    } cases[]{
        {{}, "timeout", 200ms},
        {{hang_up}, "closed before the open packet"},
        {{"40"}, "bad open packet"},
        {{hasty, "40"}, "no namespace reply"},
        {{patient, "2", "2", "2"}, "no namespace reply", 200ms},
        {{patient, listen, hang_up}, "closed during connect"},
        {{patient, "2", R"(44/agent,{"message":"bad key"})"}, "bad key"},
        {{patient, "44/agent,rubbish"}, "connect refused"},
        {{patient, listen, "40/agent,", "41", "6", hang_up}, "transport close"},
        {{patient, "40/agent,", "41/agent,{}"}, "io server disconnect"},
        {{hasty, "40/agent,", "2"}, "ping timeout"},
    };
    for (const auto& [script, end, limit] : cases) {
        const auto started = monotonic_now();
        EXPECT_EQ(test::run(end_of(script, limit)), end);
        EXPECT_LT(monotonic_now() - started, 5s) << end;  // every script ends long before the default ping time
    }
}

TEST(SocketConnection, GivesUpOnAPeerThatNeverAnswersTheUpgradeOrTls) {
    test::run([]() -> Task<> {
        const WebSocketServer silent{co_await this_strand};
        for (const auto* scheme : {"http", "https"})
            EXPECT_EQ((co_await Connection::open(silent.url(scheme), Namespace{}, Json(), 500ms)).error(), "timeout");
    }());
}

}  // namespace
}  // namespace mavlix::backend::sio
