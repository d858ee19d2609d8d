#include "core/stream/segment_arrivals.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

constexpr WallTime noon = from_unix_ms(1'798'286'400'000);

/// A recorder that writes a file every 2 s, listed every 4 s, while the wall clock is set by `set_by` at `set_at`.
struct SteppedRecorder {
    Duration set_at, set_by;

    WallTime wall(Duration since_start) const { return noon + since_start + (since_start >= set_at ? set_by : 0s); }
    static Duration written(int file) { return file * 2s + 300ms; }
    static std::string name(int file) { return fmt::format("segment_{:05}.ts", file); }

    std::vector<ScannedSegment> listing(Duration at) const {
        std::vector<ScannedSegment> files;
        for (int file = 0; written(file) <= at; ++file) files.push_back({name(file), wall(written(file))});
        return files;
    }
};

TEST(SegmentArrivals, AFileCameWhenTheWatchSawItWhicheverWayTheWallClockWasSet) {
    for (const Duration set_by :
         std::initializer_list<Duration>{500ms, 1200ms, -1200ms, 1900ms, -1900ms, 3s, -3s, 9s, -9s, 1h, -1h}) {
        SCOPED_TRACE(fmt::format("{} ms", set_by.count()));
        const SteppedRecorder recorder{45s, set_by};
        SegmentArrivals arrivals;
        int seen = 0;
        for (Duration at = 10s; at <= 120s; at += 250ms) {
            for (; SteppedRecorder::written(seen) <= at; ++seen)
                arrivals.saw(SteppedRecorder::name(seen), Instant{} + SteppedRecorder::written(seen));
            if (at % 4s == 0s) arrivals.note(recorder.listing(at), {Instant{} + at, recorder.wall(at)});
        }
        for (int file = 0; file < seen; ++file)
            ASSERT_EQ(arrivals.arrival(SteppedRecorder::name(file)), Instant{} + SteppedRecorder::written(file))
                << SteppedRecorder::name(file);
        EXPECT_EQ(arrivals.newest(), Instant{} + SteppedRecorder::written(seen - 1));
    }
}

TEST(SegmentArrivals, AFileThatTheWatchMissedCameWhenItWasLastWrittenAsTheListingReadsTheClock) {
    SegmentArrivals arrivals;
    // Before the watch began, and since a step of the wall clock by -1 h, which the listing cannot tell.
    arrivals.note(std::vector<ScannedSegment>{{"segment_00009.ts", noon + 8s}, {"segment_00010.ts", noon - 1h + 9s}},
                  {Instant{} + 10s, noon - 1h + 10s});
    EXPECT_EQ(arrivals.arrival("segment_00010.ts"), Instant{} + 9s);
    EXPECT_EQ(arrivals.arrival("segment_00009.ts"), Instant{} + 10s) << "no file came later than it was listed";
    // The watch's word is taken over the listing's, and a later listing keeps it.
    arrivals.saw("segment_00009.ts", Instant{} + 7s);
    arrivals.note(std::vector<ScannedSegment>{{"segment_00009.ts", noon + 8s}}, {Instant{} + 20s, noon + 20s});
    EXPECT_EQ(arrivals.arrival("segment_00009.ts"), Instant{} + 7s);
}

TEST(SegmentArrivals, AWholeListingForgetsWhatItLacks) {
    SegmentArrivals arrivals;
    arrivals.saw("segment_00009.ts", Instant{} + 8s);
    arrivals.saw("segment_00010.ts", Instant{} + 9s);
    // Past its padding a number grows wider, and is still the newer file.
    arrivals.saw("segment_100000.ts", Instant{} + 12s);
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
