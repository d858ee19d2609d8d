/*
 * Exercises the Socket.IO client against a hand-driven server, once over a whole connection and
 * once through a refusal and a lost line. The caller emits through the client and learns what
 * happened from a channel of events, which ends after close(). On the wire the first digit is the
 * transport's packet type and the second, after a "4", that of Socket.IO.
 */
#include "backend/sio/client.h"

#include "support/tasks.h"
#include "support/websocket_server.h"

#include <gmock/gmock.h>

namespace mavlix::backend::sio {
namespace {

using test::WebSocketPeer;

// The reply decides the outcome: "40" accepts the client, "44" refuses it.
Task<WebSocketPeer> shake_hands(test::WebSocketServer& server, std::string reply) {
    auto peer = co_await server.accept();
    co_await peer.say("0{}");
    EXPECT_EQ(co_await peer.hear(), "40");
    co_await peer.say(std::move(reply));
    co_return peer;
}

TEST(SocketIoClient, CarriesPacketsBothWaysAndTakesItsLeave) {
    test::run([]() -> Task<> {
        test::WebSocketServer server{co_await this_strand};
        auto [sender, events] = make_channel<SocketEvent>(unbounded);
        auto client = SocketIoClient::connect(co_await this_strand, server.url(), std::move(sender));
        // Both are emitted before there is a connection and go out in this order once the server
        // has accepted.
        client.emit_with_ack(12, "desktop.register", Json::object());
        client.emit("session.heartbeat", {{"id", "s1"}});

        auto peer = co_await shake_hands(server, R"(40{"sid":"x"})");
        EXPECT_THAT(peer.request(), testing::StartsWith("GET /socket.io/?EIO=4&transport=websocket HTTP/1.1"));
        // "42" is an event and the "12" behind it the acknowledgement id, which comes back in
        // "4312[true]".
        EXPECT_EQ(co_await peer.hear(), R"(4212["desktop.register",{}])");
        EXPECT_EQ(co_await peer.hear(), R"(42["session.heartbeat",{"id":"s1"}])");

        // The same text in a text frame would be a disconnect. As a binary frame it is passed
        // over, and the packets after it still arrive.
        co_await peer.say("41", WebSocketPeer::Opcode::Binary);
        for (const auto* text : {"4312[true]", R"(42["score.state",3])", "2"}) co_await peer.say(text);
        // "3" answers the ping "2". It also shows that the client has read everything sent before
        // it, so close() cannot overtake those packets.
        EXPECT_EQ(co_await peer.hear(), "3");

        client.close();
        EXPECT_EQ(co_await peer.hear(), "41");
        EXPECT_EQ(co_await peer.hear(), "(close)");

        std::vector<SocketEvent> heard;
        while (auto event = co_await events.next()) heard.push_back(std::move(*event));
        EXPECT_EQ(heard, (std::vector<SocketEvent>{Connected{}, Ack{12, {true}}, Event{"score.state", 3, {}}}));
    }());
}

TEST(SocketIoClient, ComesBackWithoutWhatWasEmittedMeanwhile) {
    test::run([]() -> Task<> {
        test::WebSocketServer server{co_await this_strand};
        auto [sender, events] = make_channel<SocketEvent>(unbounded);
        const auto client = SocketIoClient::connect(co_await this_strand, server.url(), std::move(sender));

        // Waits for the first handshake and is dropped when that is refused; otherwise it would be
        // heard before "fresh".
        client.emit("stale", Json::object());
        auto peer = co_await shake_hands(server, R"(44{"message":"not now"})");
        EXPECT_EQ(co_await events.next(), SocketEvent{Error{"not now"}});

        peer = co_await shake_hands(server, "40");
        EXPECT_EQ(co_await events.next(), SocketEvent{Connected{}});
        client.emit("fresh", Json::object());
        EXPECT_EQ(co_await peer.hear(), R"(42["fresh",{}])");

        peer.cut();
        EXPECT_EQ(co_await events.next(), SocketEvent{Disconnected{"transport close"}});
        // Returns only when the client has connected again by itself after the cut.
        co_await server.accept();
    }());
}

}  // namespace
}  // namespace mavlix::backend::sio
