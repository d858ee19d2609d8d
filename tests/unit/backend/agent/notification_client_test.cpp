/*
 * Runs the agent's connection against a local WebSocket server whose side the tests speak by hand,
 * in raw Socket.IO packets. After the handshake the client flushes the events that were waiting
 * and then sends a health snapshot; from there it answers restart requests and sends events until
 * it is stopped. The order of what the server hears is the main thing checked. Client and test
 * share one strand in the first two tests, so they take turns rather than run at the same time.
 */
#include "backend/agent/notification_client.h"

#include "support/captured_log.h"
#include "support/tasks.h"
#include "support/websocket_server.h"

#include <gmock/gmock.h>

namespace mavlix::backend {
namespace {

using test::WebSocketPeer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// "4" is a message, "2" an event, and "/agent" the namespace.
const std::string snapshot = R"(42/agent,["health.snapshot","well"])";

// Puts what it was asked into its answer, so the reply on the wire shows how the request was read.
class EchoingHost final : public AgentHost {
    Json health_snapshot() override { return "well"; }
    void on_fallback_email(WallTime, const std::optional<std::string>&) override {}
    void on_reconnected(Duration) override {}
    std::string_view on_restart_request(const core::RestartRequest& request) override {
        return answer_ = fmt::format("{}/{}/{}", request.request_id, request.by, request.force);
    }

    // Holds the answer's text, as on_restart_request() returns only a view, which must still be
    // valid after the call.
    std::string answer_;
};

NotificationClient start_agent(const Executor& strand, std::string url, Logger log) {
    return NotificationClient::spawn(strand, {std::move(url), "key", "club", "", {200ms, 200ms}},
                                     std::make_unique<EchoingHost>(), std::move(log));
}

// Plays the server's side: open the transport, check the credentials in the client's request for
// the namespace, then grant it.
Task<WebSocketPeer> admit(test::WebSocketServer& server) {
    auto peer = co_await server.accept();
    co_await peer.say("0{}");
    EXPECT_EQ(co_await peer.hear(), R"(40/agent,{"apiKey":"key","clubId":"club","clubName":""})");
    co_await peer.say("40/agent,");
    co_return peer;
}

// Emits an event and waits for the client's word on it: true if it was sent now, false if it was
// queued.
Task<bool> goes_out_at_once(const NotificationClient& agent, std::string name) {
    auto [reply, answer] = make_channel<bool>(1);
    agent.emit(std::move(name), nullptr, std::move(reply));
    co_return (co_await answer.next()).value();
}

// Compares only the beginning, up to the event's type, and leaves the rest of the payload open.
auto is_event(std::string_view name) { return StartsWith(fmt::format(R"(42/agent,["event",{{"type":"{}",)", name)); }

TEST(NotificationClient, AnswersOnlyProperRestartRequestsAndSendsAllBeforeItLeaves) {
    test::run([]() -> Task<> {
        test::WebSocketServer server{co_await this_strand};
        auto agent = start_agent(co_await this_strand, server.url(), test::CapturedLog{}.logger());
        auto peer = co_await admit(server);
        EXPECT_EQ(co_await peer.hear(), snapshot);

        // The first four must go unanswered: no acknowledgement id, no request object, another
        // event, and no namespace. The last two are proper.
        for (const auto* text : {R"(42/agent,["desktop.restart",{}])", R"(42/agent,1["desktop.restart"])",
                                 R"(42/agent,2["desktop.update",{}])", R"(423["desktop.restart",{}])",
                                 R"(42/agent,4["desktop.restart",{"requestId":"r","by":"Ann","force":true}])",
                                 R"(42/agent,5["desktop.restart",{"requestId":7,"force":"true"}])"})
            co_await peer.say(text);
        // Packets are heard in order, so an answer to any of the first four would show up here
        // instead.
        EXPECT_EQ(co_await peer.hear(), R"(43/agent,4[{"answer":"r/Ann/true"}])");
        // A number as the request id is taken as its text, a missing name is empty, and the string
        // "true" does not count as force.
        EXPECT_EQ(co_await peer.hear(), R"(43/agent,5[{"answer":"7//false"}])");

        EXPECT_TRUE(co_await goes_out_at_once(agent, "first"));
        agent.request_snapshot();
        agent.emit("last", nullptr);
        // stop() is called while all three may still be on their way; they must arrive before the
        // "41" that leaves the namespace. The task is joined only after the server has heard them.
        const auto task = std::move(agent).stop();
        EXPECT_THAT(co_await peer.hear(), is_event("first"));
        EXPECT_EQ(co_await peer.hear(), snapshot);
        EXPECT_THAT(co_await peer.hear(), is_event("last"));
        EXPECT_EQ(co_await peer.hear(), "41/agent,");
        EXPECT_TRUE(co_await task.join());
    }());
}

// "one" and "two" are queued without a connection. The first flush then loses its line, and both
// events must reach the next peer, in their old order.
TEST(NotificationClient, KeepsTheEventsOfAFlushThatFails) {
    test::run([]() -> Task<> {
        test::WebSocketServer server{co_await this_strand};
        std::optional<WebSocketPeer> peer;
        std::vector<std::string> lines;

        // The log shares our strand, and so can cut the line between the handshake and the first send.
        const Logger saboteur{[&](LogLevel, std::string_view line) {
            // Only the first line with a given text cuts, so a repeated flush gets through.
            const bool first_time = !std::ranges::count(lines, line);
            lines.emplace_back(line);
            if (first_time && line.contains("flushing")) peer->cut();
        }};
        auto agent = start_agent(co_await this_strand, server.url(), saboteur);
        agent.emit("one", nullptr);
        (co_await server.accept()).cut();
        // The first connection was cut before any handshake, so the event can only be queued.
        EXPECT_FALSE(co_await goes_out_at_once(agent, "two"));

        peer = co_await admit(server);
        auto sound_peer = co_await admit(server);
        EXPECT_THAT(co_await sound_peer.hear(), is_event("one"));
        EXPECT_THAT(co_await sound_peer.hear(), is_event("two"));
        EXPECT_EQ(co_await sound_peer.hear(), snapshot);
        co_await std::move(agent).stop().join();
    }());
}

// An empty address is no error: the client says that it does not connect and still takes events,
// answering that they were queued.
TEST(NotificationClient, WithoutAnAddressStaysAliveAndQueues) {
    const test::CapturedLog log;
    const auto agent = start_agent(test::scheduler().make_strand(), "", log.logger());
    EXPECT_FALSE(test::run(goes_out_at_once(agent, "alarm")));
    EXPECT_THAT(log.lines(), testing::ElementsAre(HasSubstr("not connecting"), HasSubstr("(alarm) queued")));
}

}  // namespace
}  // namespace mavlix::backend
