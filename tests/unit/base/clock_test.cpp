#include "base/clock.h"

#include "base/logger.h"

#include <gtest/gtest.h>

namespace mavlix {
namespace {

constexpr auto moment = from_unix_ms(1'741'944'413'089);

TEST(Clock, WritesTimesForTheBackendAndTheLog) {
    EXPECT_EQ(iso_timestamp(moment), "2025-03-14T09:26:53.089Z");
    EXPECT_EQ(format_log_line(LogLevel::Warn, "text", LocalTime{moment.time_since_epoch()}),
              "[2025-03-14 09:26:53.089] [warn] text\n");
}

TEST(Clock, ReadsEveryZoneFormButNoImpossibleDate) {
    for (const auto* text :
         {"2025-03-14T09:26:53.089Z", "2025-03-14T10:26:53.089+0100", "2025-03-14T05:56:53.0899-03:30"})
        EXPECT_EQ(parse_iso_timestamp(text), moment) << text;
    EXPECT_EQ(parse_iso_timestamp("2025-03-14T09:26:53.5Z"), moment + 411ms);
    for (const auto* text : {"2025-02-30T09:26:53Z", "2025-03-14T24:00:00Z", "2025-03-14T09:26:53", ""})
        EXPECT_EQ(parse_iso_timestamp(text), std::nullopt) << text;
}

}  // namespace
}  // namespace mavlix
