/*
 * Covers how microphone settings are read from JSON, with bad numbers mended instead of refused,
 * and how the waits between reconnect attempts add up until no further one is offered.
 */
#include "core/microphone/mic_backoff.h"
#include "core/microphone/mic_settings.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

std::optional<MicSettings> settings_of(std::string_view microphone) {
    return MicSettings::from_json({{"microphone", *parse_json(microphone)}});
}

TEST(MicSettings, NeedALabelAndMendTheirNumbers) {
    for (const auto* unusable : {"null", R"({"label":""})", R"({"label":5})"}) EXPECT_FALSE(settings_of(unusable));

    // Numbers outside the range move to its nearest end, a delay loses its fraction, and a gain of
    // the wrong type becomes 0.75. So does 1e300, which no float can hold.
    const struct {
        const char* microphone;
        float gain;
        Duration delay;
    } cases[]{
        {R"({"label":"a","gain":"1","delayMs":120.9})", 0.75F, 120ms},
        {R"({"label":"a","gain":0,"delayMs":-50})", 0.05F, 0ms},
        {R"({"label":"a","gain":3,"delayMs":1e30})", 1, 10s},
        {R"({"label":"a","gain":1e300})", 0.75F, 0ms},
    };
    for (const auto& [microphone, gain, delay] : cases) {
        EXPECT_EQ(settings_of(microphone)->gain, gain) << microphone;
        EXPECT_EQ(settings_of(microphone)->delay, delay) << microphone;
    }
}

TEST(MicBackoff, SlowsToTenSecondsAndGivesUpAfterSixtyAttempts) {
    MicBackoff backoff;
    Duration waited = backoff.next()->delay + backoff.next()->delay;
    // A change of devices shortens the wait to 250 ms but still reports attempt 2, so it uses up
    // no attempt; its delay is not added to the sum.
    EXPECT_EQ(backoff.on_devices_changed().status_line(),
              "status=reconnecting attempt=2 delayMs=250 Microphone disconnected. Reconnecting (2)...");
    while (const auto retry = backoff.next()) waited += retry->delay;
    EXPECT_EQ(waited, 555s);
}

}  // namespace
}  // namespace mavlix::core
