/*
 * Turns two readings of running totals into one sample of shares, and a list of samples into JSON
 * columns. Processor and process times only ever grow, so a sample is the difference between
 * readings, divided by what passed in between.
 */
#include "core/telemetry/aggregation.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

constexpr std::uint64_t mib = 1 << 20;

const UsageProbe earlier{.at = from_unix_ms(60'000),
                         .ticks = {{100, 1000}},
                         .running = {{"hls", 1, 10s}, {"hls", 2, 50s}, {"live", 3, 5s}, {"relay", 4, 1s}}};

TEST(Telemetry, CountsEachProcessesTimeOnceWhateverBecameOfIt) {
    const UsageProbe probe{
        .at = earlier.at + 60s,
        .ticks = {{200, 1300}},
        .memory_used = 8'000'000'000,
        .running = {{"hls", 1, 16s, mib + mib / 25},
                    {"hls", 2, 3s, mib + mib / 25},
                    {"relay", 4, 7s, mib}},  // 2 is new
        .ended = {{"live", 3, 35s}, {"relay", 4, 13s}, {"clip", 5, 90s}},
    };
    // The processor was busy for 100 of 300 ticks. For "hls", process 1 adds 6 s and the new
    // process 2 its whole 3 s: 9 of 60 s is 0.15. "relay" 4 is listed as both running and ended,
    // and counts once, 13 - 1 = 12 s.
    const Sample expected{
        .at = 120'000,
        .cpu = 0.333,
        .mem_used = 7.45,
        .roles = {{"clip", {1.5, 0, 0}}, {"hls", {0.15, 2.1, 2}}, {"live", {0.5, 0, 0}}, {"relay", {0.2, 1, 1}}},
    };
    EXPECT_EQ(aggregate_samples(earlier, probe), expected);
}

TEST(Telemetry, GivesNoProcessTimesWithoutATrustworthyInterval) {
    auto probe = earlier;
    probe.ticks = {{150, 1100}};
    EXPECT_EQ(aggregate_samples(std::nullopt, probe).cpu, std::nullopt);

    probe.at -= 1s;  // the clock was put back
    const auto sample = aggregate_samples(earlier, probe);
    EXPECT_EQ(sample.cpu, 0.5);
    // The ticks do not depend on the wall clock, so the processor share survives; the process
    // share has no valid interval to be divided by.
    EXPECT_EQ(sample.roles.at("hls"), (RoleSample{std::nullopt, 0, 2}));
}

TEST(Telemetry, WritesOneElementPerSampleInEveryColumn) {
    const Samples samples{{.at = 1, .roles = {{"ui", {std::nullopt, 9.5, 1}}}},
                          {.at = 2, .cpu = 0.5, .mem_used = 7.0, .roles = {{"hls", {0.25, 3, 2}}}}};
    // A role missing from a sample still gets an element, null or zero, which keeps its columns in
    // line with "at".
    EXPECT_EQ(json_text(telemetry_json(samples)),
              R"({"schema":1,"intervalS":60,"at":[1,2],"cpu":[null,0.5],"memUsed":[null,7.0],"diskFree":[null,null],)"
              R"("proc":{"hls":{"cpu":[null,0.25],"rss":[0.0,3.0],"n":[0,2]},)"
              R"("ui":{"cpu":[null,null],"rss":[9.5,0.0],"n":[1,0]}}})");
}

}  // namespace
}  // namespace mavlix::core
