#include "backend/sio/packets.h"

#include "backend/sio/backoff.h"

#include <gtest/gtest.h>

namespace mavlix::backend::sio {
namespace {

TEST(SocketAddress, IsTheBackendsWithoutItsRestPath) {
    const std::pair<std::string_view, std::string> cases[]{
        {"https://h/api/", "wss://h"},      {"https://h/api/api", "wss://h"}, {"https://h//api", "wss://h"},
        {"https://h/apis", "wss://h/apis"}, {"http://h:81", "ws://h:81"},     {"wss://h/", "wss://h"},
    };
    for (const auto& [backend, socket] : cases)
        EXPECT_EQ(socket_url(socket_base_url(backend)), socket + "/socket.io/?EIO=4&transport=websocket");
}

TEST(OpenPacket, GivesThePingTotalWithDefaultsForWhatIsUnusable) {
    const std::pair<std::string_view, std::optional<Duration>> cases[]{
        {R"(0{"pingInterval":10000,"pingTimeout":5000})", 15s},
        {R"(0{"pingInterval":1000.5,"pingTimeout":-1})", 45s},
        {R"(0{"pingInterval":18446744073709551615,"pingTimeout":0})", std::chrono::years{1}},
        {"0123", 45s},
        {"0", std::nullopt},
        {"0{", std::nullopt},
        {"1{}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, total] : cases) EXPECT_EQ(parse_open_packet(text), total) << text;
}

TEST(Namespace, ReadsOnlyItsOwnWellFormedPackets) {
    const struct {
        std::string_view space, text;
        std::optional<Packet> packet;
    } cases[]{
        {"/", R"(42["score.state",{"a":1},"more"])", Event{"score.state", {{"a", 1}}, std::nullopt}},
        {"/", R"(4217["x"])", Event{"x", nullptr, 17}},
        {"/", R"(435[true,2])", Ack{5, {true, 2}}},
        {"/", R"(435{"ok":true})", Ack{5, {}}},
        {"/agent", R"(42/agent,007["x",1])", Event{"x", 1, 7}},
        {"/agent", R"(42/agent,18446744073709551616["x"])"},
        {"/agent", R"(42["x"])"},
        {"/", R"(42/agent,["x"])"},
        {"/", R"(42["x")"},
        {"/", "42[1,2]"},
        {"/", "42[]"},
        {"/", "42{}"},
        {"/", "43[true]"},
        {"/", "4"},
    };
    for (const auto& [space, text, packet] : cases) EXPECT_EQ(Namespace{space}.parse_packet(text), packet) << text;
}

TEST(Backoff, SpreadsDoublingStepsUpToTheLongest) {
    const std::pair<Duration, Duration> ranges[]{{1s, 3s}, {2s, 6s}, {4s, 12s}, {8s, 24s}, {15s, 30s}, {15s, 30s}};
    Backoff backoff{2s, 30s};
    for (int round = 0; round < 100; ++round, backoff.reset()) {
        for (const auto& [shortest, longest] : ranges) {
            const auto delay = backoff.next();
            ASSERT_TRUE(shortest <= delay && delay <= longest) << delay.count();
        }
    }
}

}  // namespace
}  // namespace mavlix::backend::sio
