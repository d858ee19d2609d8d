#include "core/buttons/controllers.h"
#include "core/buttons/heartbeat.h"
#include "support/actions.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

using test::holds;
using test::only;

constexpr Instant start{1000h};
constexpr auto wall_start = from_unix_ms(1'700'000'000'000);

/// That long after the start, on both clocks; the wall clock set by `step`.
constexpr Moment at(Duration after, Duration step = 0ms) { return {start + after, wall_start + after + step}; }

/// Checks as the monitor does, and gives the moments at which the heartbeat was declared lost.
std::vector<Duration> losses_until(HeartbeatState& state, Duration end) {
    std::vector<Duration> losses;
    for (auto now = state.last_check + heartbeat_check_period; now <= start + end; now += heartbeat_check_period)
        if (holds<HeartbeatLost>(state.on_check(now))) losses.push_back(now - start);
    return losses;
}

TEST(Heartbeat, IsLostOnceAfterTheGraceAndAgainOnlyAfterARecovery) {
    HeartbeatState state{at(0ms)};
    EXPECT_EQ(losses_until(state, 20min), std::vector<Duration>{10min});
    EXPECT_TRUE(state.down);

    const auto recovered = only<HeartbeatRecovered>(state.on_heartbeat(at(20min)));
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_EQ(recovered[0].downtime, 20min);
    EXPECT_EQ(recovered[0].previous_heartbeat, wall_start);
    EXPECT_FALSE(state.down);

    EXPECT_EQ(losses_until(state, 40min), std::vector<Duration>{25min + 30s});
}

TEST(Heartbeat, ASetWallClockNeitherRaisesNorHoldsBackTheLoss) {
    for (const auto step : {-1h, 1h}) {
        HeartbeatState state{at(0ms)};
        for (auto beat = 30s; beat <= 15min; beat += 30s) state.on_heartbeat(at(beat, beat > 12min ? step : 0ms));
        EXPECT_EQ(losses_until(state, 30min), std::vector<Duration>{20min + 30s}) << step.count();
        EXPECT_EQ(state.last_heartbeat.wall, at(15min, step).wall) << "shown as the wall clock read then";
    }
}

TEST(Heartbeat, TheFirstCheckAfterASleepBlamesNobody) {
    HeartbeatState state{at(0ms)};
    EXPECT_TRUE(state.on_check(start + 3h).empty());
}

TEST(Heartbeat, IsDegradedFromTheFifthLateBeatInARowUntilOneIsOnTime) {
    HeartbeatState state{at(0ms)};
    const auto alerts_in = [&](int beats, Duration interval) {
        int alerts = 0;
        while (beats-- > 0)
            alerts += holds<HeartbeatDegraded>(state.on_heartbeat(at(state.last_heartbeat.at - start + interval)));
        return alerts;
    };
    const struct {
        int beats;
        Duration interval;
        int alerts;
        bool degraded;
    } steps[]{{4, 90'001ms, 0, false}, {1, 90s, 0, false}, {4, 2min, 0, false},
              {1, 90'001ms, 1, true},  {9, 2min, 0, true}, {1, 30s, 0, false}};
    for (const auto& step : steps) {
        EXPECT_EQ(alerts_in(step.beats, step.interval), step.alerts) << &step - steps;
        EXPECT_EQ(state.degraded, step.degraded) << &step - steps;
    }
}

TEST(ControllerMap, ListsNamedControllersUntilTheyFallSilent) {
    ControllerMap controllers;
    for (const auto* text :
         {R"({"court":0,"device_id":"b","device_ip":"10.0.0.7"})", R"({"court":4,"device_id":"b"})",
          R"({"court":2,"device_id":"b"})", R"({"court":1,"device_id":"unknown"})", R"({"court":1})"})
        controllers.seen(parse_button_report(text).value(), at(0ms));
    // Its report is dated by a wall clock set back an hour meanwhile, which shortens no one's stay.
    controllers.seen(parse_button_report(R"({"court":"9","device_id":"a"})").value(), at(1s, -1h));

    EXPECT_EQ(json_text(controllers.expire_and_list(start + 899'999ms)),
              R"([{"deviceId":"a","ip":null,"courts":[9],"lastReportAt":"2023-11-14T21:13:21.000Z",)"
              R"("lastHeartbeatAt":null},{"deviceId":"b","ip":"10.0.0.7","courts":[2,4],)"
              R"("lastReportAt":"2023-11-14T22:13:20.000Z","lastHeartbeatAt":"2023-11-14T22:13:20.000Z"}])");
    EXPECT_EQ(controllers.expire_and_list(start + 15min).size(), 1);
}

}  // namespace
}  // namespace mavlix::core
