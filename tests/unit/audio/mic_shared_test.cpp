/*
 * Follows microphone sound from captured buffers to its two outlets, the commentary cut for a clip
 * and the live feed. The parts are checked first: the ring that places chunks by time, the
 * conversion to 16 bits and the clock that dates blocks. MicShared is then fed a tone, and pitch
 * is judged by counting its periods, timing by where silence ends. Chunks are placed on the
 * monotonic clock, and a press, which holds a reading of both clocks, ties that to wall time.
 */
#include "audio/mic_shared.h"

#include "audio/live_feed.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mavlix::audio {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

constexpr auto noon = from_unix_ms(1'750'000'000'000);
constexpr Instant uptime{24h};  // on the monotonic clock

// A millisecond is 48 samples, and the ring holds 240. The last three chunks fill it exactly (144
// + 48 + 48), so the 9s have to go; had they stayed, sample 96 would be 9 and not silence.
TEST(SampleRing, CutsByTimeWithSilenceInGapsAndTheLaterChunkOnTop) {
    SampleRing ring{samples_in(5ms)};
    ring.push(uptime + 2ms, Samples(samples_in(1ms), 9));  // pushed out by the rest
    ring.push(uptime - 1ms, Samples(samples_in(3ms), 1));
    ring.push(uptime + 1ms, Samples(samples_in(1ms), 2));
    ring.push(uptime + 3ms, Samples(samples_in(1ms), 3));

    const auto cut = ring.window(uptime, 5ms);
    ASSERT_EQ(std::ssize(cut), samples_in(5ms));
    // Samples on either side of each border: the 1s reach to 47, the 2s lie over them from 48, the
    // gap begins at 96, and the 3s end at 191.
    EXPECT_THAT((Samples{cut[47], cut[48], cut[96], cut[191], cut[192]}), ElementsAre(1, 2, 0, 3, 0));
    EXPECT_TRUE(ring.window(uptime, -1ms).empty());
}

// Positive samples scale by 32767 and negative ones by 32768, with fractions cut off: 0.5 gives
// 16383. The gate does not compare bare amplitude, for 0.1 passes a minimum of 0.3 but not one of
// 0.5. The gain is held between 0.05 and 1, and NaN becomes 0.75: 0.5 * 0.75 * 32767 gives 12287.
TEST(ApplyLevel, ScalesClipsAndGates) {
    const struct {
        float sample, gain, minimum_level;
        std::int16_t converted;
    } cases[]{
        {0.5F, 1, 0, 16383},
        {-1, 0.5F, 0, -16384},
        {3, 1, 0, 32767},
        {-3, 1, 0, -32768},
        {0.1F, 1, 0.3F, 3276},
        {0.1F, 1, 0.5F, 0},
        {1, 1, 1, 0},
        {NAN, 1, -1, 0},
        // A gain out of range is brought into it, and one that is no number is the default.
        {0.5F, 0, 0, 819},
        {0.5F, 2, 0, 16383},
        {0.5F, NAN, 0, 12287},
    };
    for (const auto& [sample, gain, minimum_level, converted] : cases)
        EXPECT_THAT(apply_level(std::vector(8, sample), gain, minimum_level), Each(converted)) << sample;
}

// A block of 2048 samples lasts about 43 ms and is dated by its start. The second arrives at 80 ms
// and the third at 50 ms, yet each is placed right behind the one before, at 0 and 43 ms. The
// fourth would belong at about 85 ms but arrives at 1 s; so large a gap is a real pause, and the
// clock starts anew from the arrival, at 957 ms.
TEST(BlockClock, IgnoresJitterButNotAPause) {
    BlockClock clock;
    EXPECT_EQ(clock.stamp(2048, uptime), uptime - 43ms);
    EXPECT_EQ(clock.stamp(2048, uptime + 80ms), uptime);
    EXPECT_EQ(clock.stamp(2048, uptime + 50ms), uptime + 43ms);
    EXPECT_EQ(clock.stamp(2048, uptime + 1s), uptime + 957ms);
}

/// Plays one second of a stereo 1 kHz tone, from `uptime` on, in buffers of the given length.
void play_tone(MicShared& mic, unsigned rate, Duration buffer_length) {
    // Counts on through all buffers, so the tone has no jump in phase where two of them meet.
    std::int64_t frame = 0;
    // Only whole buffers are played: those of 128 ms stop at 896 ms.
    for (auto played = buffer_length; played <= 1s; played += buffer_length) {
        std::vector<float> buffer;
        for (; frame < played.count() * rate / 1000; ++frame)
            buffer.insert(buffer.end(), 2, static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * frame / rate)));
        // A buffer is handed over when its last frame has been heard, so the time given is that of
        // its end.
        mic.on_capture_data(buffer, uptime + played);
    }
}

bool is_silent(const Samples& samples) { return std::ranges::count(samples, 0) == std::ssize(samples); }

// A sine rises through zero once in each period, so at 1 kHz the count is also the length in
// milliseconds. Zero counts as risen, so a crossing that lands on it is not counted twice.
int rising_edges(const Samples& samples) {
    int edges = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) edges += samples[i - 1] < 0 && samples[i] >= 0;
    return edges;
}

TEST(MicShared, KeepsPitchAndTimeAtAnyRateAndDelaysClipAndLiveAlike) {
    const struct {
        unsigned rate;
        Duration buffer_length;
    } devices[]{{48'000, 10ms}, {44'100, 10ms}, {16'000, 10ms}, {48'000, 128ms}};
    for (const auto& [rate, buffer_length] : devices) {
        SCOPED_TRACE(rate);
        MicShared mic{{.label = "USB", .delay = 200ms}};
        // Unbounded, because nothing reads from it until the whole tone has been played.
        auto live = make_channel<Samples>(unbounded);
        mic.set_live_sender(live.sender);
        ASSERT_TRUE(mic.begin_capture(rate, 2));
        play_tone(mic, rate, buffer_length);

        const Moment press{uptime, noon};
        // Ends at 180 ms, just before the delayed tone sets in at 200 ms.
        EXPECT_TRUE(is_silent(mic.commentary(noon - 1s, 1180ms, press)));
        // With 128 ms buffers the tone ends at 896 ms, but the delay carries it to 1096 ms, so
        // this window is full for every device.
        EXPECT_NEAR(rising_edges(mic.commentary(noon + 400ms, 600ms, press)), 600, 2);

        Samples heard;
        while (const auto block = live.receiver.try_next()) heard.insert(heard.end(), block->begin(), block->end());
        // The first sample that is not zero marks the start of the tone, expected after 9600
        // samples. The few allowed besides cover the sine's own start at zero and the resampling.
        EXPECT_NEAR(std::ranges::find_if(heard, std::identity{}) - heard.begin(), samples_in(200ms), 10);
    }
}

TEST(MicShared, DatesItsCommentaryAsTheFootageIsWhereverTheWallClockWasSetDuringTheWindow) {
    // The footage of a window is dated from the press's two readings and counted by the monotonic clock, so a step
    // of the wall clock before the press leaves both picture and commentary where they were filmed and heard.
    for (const auto wall_at_press : {noon + 2s, noon + 1h + 2s, noon - 3s + 2s}) {
        SCOPED_TRACE(unix_ms(wall_at_press));
        MicShared mic{{.label = "USB"}};
        ASSERT_TRUE(mic.begin_capture(48'000, 2));
        play_tone(mic, 48'000, 10ms);
        // The tone began at `uptime`, two seconds before the press on the monotonic clock, so in
        // wall time it began two seconds before whatever the clock showed at the press.
        const Moment press{uptime + 2s, wall_at_press};
        const auto tone_began = wall_at_press - 2s;
        EXPECT_TRUE(is_silent(mic.commentary(tone_began - 1s, 1s, press)));
        EXPECT_NEAR(rising_edges(mic.commentary(tone_began + 100ms, 800ms, press)), 800, 2);
        EXPECT_TRUE(is_silent(mic.commentary(tone_began + 1s, 1s, press)));
    }
}

// The captured chunk goes first. As no other follows, the feed makes up 960 zeros, which is 20 ms
// of silence.
TEST(LiveFeed, FillsInSilenceAndEndsWithItsSource) {
    auto captured = make_channel<Samples>(8);
    auto feed = make_channel<Samples>(unbounded);
    captured.sender.try_send({7});
    const auto task = spawn(test::scheduler().make_strand(), "feed",
                            forward_with_silence_task(std::move(captured.receiver), feed.sender));

    EXPECT_EQ(test::run(feed.receiver.next()), Samples{7});
    EXPECT_EQ(test::run(feed.receiver.next()), Samples(960));
    // Dropping the last sender closes the source. Without it the task would go on sending silence
    // and join() would not return.
    captured.sender = {};
    EXPECT_TRUE(test::run(task.join()));
}

}  // namespace
}  // namespace mavlix::audio
