#include "core/dashboard/agent_state.h"

#include "support/actions.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

using test::holds;
using test::only;

constexpr WallTime start = from_unix_ms(1'700'000'000'123);
constexpr Instant boot{1000h};

/// That long after the start, on both clocks; the wall clock set by `step`.
constexpr Moment at(Duration after, Duration step = 0ms) { return {boot + after, start + after + step}; }

TEST(EventRecord, PutsTheTimeFirstAndThePayloadsMembersAfterIt) {
    const std::pair<Json, std::string_view> cases[]{
        {{{"b", 1}, {"a", 2}}, R"({"occurredAt":"2023-11-14T22:13:20.123Z","b":1,"a":2})"},
        {{{"b", 1}, {"occurredAt", "then"}}, R"({"occurredAt":"then","b":1})"},
        {Json::array({1}), R"({"occurredAt":"2023-11-14T22:13:20.123Z"})"},
    };
    for (const auto& [payload, context] : cases)
        EXPECT_EQ(json_text(event_record("e", payload, start)), fmt::format(R"({{"type":"e","context":{}}})", context));
}

TEST(AgentState, KeepsTheNewestFiftyEventsWithTheirOwnTimes) {
    AgentState state;
    for (int i = 0; i < 52; ++i)
        EXPECT_FALSE(holds<agent::Emit>(state.on_event(std::to_string(i), {}, start + i * 1s)));

    const auto actions = state.on_connected("s", boot + 1h);
    const auto sent = only<agent::Emit>(actions);
    ASSERT_EQ(sent.size(), 50U);
    EXPECT_EQ(sent.front().record, event_record("2", {}, start + 2s));
    EXPECT_EQ(sent.back().record["type"], "51");
    EXPECT_EQ(only<LogLine>(actions).back().text,
              "NotificationClient dropped 2 event(s) while offline (queue limit 50)");

    state.on_disconnected("transport close", at(1h));
    EXPECT_EQ(state.on_connected("s", boot + 1h).size(), 1U);
}

TEST(AgentState, NoticesALongOutageOnceAndThenItsEnd) {
    AgentState state;
    state.on_connect_error("refused", at(-2h));
    EXPECT_TRUE(state.check_fallback(boot - 1h).empty()) << "it has never been connected";

    EXPECT_FALSE(holds<agent::Reconnected>(state.on_connected("s", boot - 1h)));
    state.on_connect_error("Broken pipe", at(0ms));
    state.on_connect_error("timeout", at(1min));
    EXPECT_TRUE(state.check_fallback(boot + 5min - 1ms).empty());

    const auto notice = only<agent::FallbackEmail>(state.check_fallback(boot + 5min)).at(0);
    EXPECT_EQ(notice.offline_since, start);
    EXPECT_EQ(notice.last_error, "timeout");
    EXPECT_TRUE(state.check_fallback(boot + 1h).empty());
    EXPECT_EQ(only<agent::Reconnected>(state.on_connected("s", boot + 2h)).at(0).offline_for, 2h);

    state.on_disconnected("ping timeout", at(3h));
    EXPECT_EQ(only<agent::FallbackEmail>(state.check_fallback(boot + 4h)).at(0).last_error, std::nullopt);
}

TEST(AgentState, MeasuresAnOutageOnTheMonotonicClockAndDatesItOnTheWallClock) {
    for (const auto step : {-1h, 1h}) {
        AgentState state;
        state.on_connected("s", boot);
        state.on_disconnected("transport close", at(0ms, step));
        EXPECT_TRUE(state.check_fallback(boot + 4min).empty()) << step.count();
        const auto notice = only<agent::FallbackEmail>(state.check_fallback(boot + 5min));
        ASSERT_EQ(notice.size(), 1) << step.count();
        EXPECT_EQ(notice[0].offline_since, start + step);
    }
}

}  // namespace
}  // namespace mavlix::core
