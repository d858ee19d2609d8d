#include "core/stream/segment_arrivals.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

constexpr WallTime noon = from_unix_ms(1'798'286'400'000);

/// A recorder that writes a file every 2 s, listed every `every`, while the wall clock is set by `set_by` at `set_at`.
struct SteppedRecorder {
    Duration set_at, set_by, every;

    WallTime wall(Duration since_start) const { return noon + since_start + (since_start >= set_at ? set_by : 0s); }
    static Duration written(int file) { return file * 2s + 300ms; }
    static std::string name(int file) { return fmt::format("segment_{:05}.ts", file); }

    std::vector<ScannedSegment> listing(Duration at) const {
        std::vector<ScannedSegment> files;
        for (int file = 0; written(file) <= at; ++file) files.push_back({name(file), wall(written(file))});
        return files;
    }
};

TEST(SegmentArrivals, EachFileCameWhenItWasWrittenWhicheverWayTheWallClockWasSetBetweenListings) {
    const SteppedRecorder recorders[]{
        {45s, 9s, 30s},  {45s, -9s, 30s}, {45s, 3s, 30s}, {45s, -3s, 30s},  {45s, 1h, 30s},
        {45s, -1h, 30s}, {45s, 9s, 4s},   {45s, -9s, 4s}, {45s, 5s, 250ms},
    };
    for (const auto& recorder : recorders) {
        SCOPED_TRACE(fmt::format("{} ms at {} ms, listed every {} ms", recorder.set_by.count(), recorder.set_at.count(),
                                 recorder.every.count()));
        SegmentArrivals arrivals;
        for (Duration at = 10s; at <= 120s; at += recorder.every) {
            const auto files = recorder.listing(at);
            arrivals.note(files, {Instant{} + at, recorder.wall(at)});
            for (int file = 0; file < std::ssize(files); ++file)
                ASSERT_EQ(arrivals.arrival(SteppedRecorder::name(file)), Instant{} + SteppedRecorder::written(file))
                    << SteppedRecorder::name(file) << " listed at " << at.count() << " ms";
            EXPECT_EQ(arrivals.newest(), Instant{} + SteppedRecorder::written(std::ssize(files) - 1));
        }
    }
}

TEST(SegmentArrivals, AWholeListingForgetsWhatItLacksAndAPartialOneKeepsIt) {
    SegmentArrivals arrivals;
    const Moment first{Instant{} + 10s, noon + 10s};
    arrivals.note(std::vector<ScannedSegment>{{"segment_00009.ts", noon + 8s}, {"segment_00010.ts", noon + 9s}}, first);
    // Past its padding a number grows wider, and is still the newer file.
    arrivals.note(std::vector<ScannedSegment>{{"segment_100000.ts", noon + 12s}}, {Instant{} + 12s, noon + 12s},
                  SegmentArrivals::Listing::Part);
    EXPECT_EQ(arrivals.arrival("segment_00009.ts"), Instant{} + 8s);
    EXPECT_EQ(arrivals.newest(), Instant{} + 12s);

    arrivals.note(std::vector<ScannedSegment>{{"segment_00010.ts", noon + 9s}, {"segment_00011.ts", std::nullopt}},
                  {Instant{} + 14s, noon + 14s});
    EXPECT_EQ(arrivals.arrival("segment_00009.ts"), std::nullopt);
    EXPECT_EQ(arrivals.arrival("segment_00011.ts"), std::nullopt) << "a time that could not be read dates nothing";
    EXPECT_EQ(arrivals.newest(), Instant{} + 9s);
}

}  // namespace
}  // namespace mavlix::core
