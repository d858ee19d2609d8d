/*
 * Checks that sound at our own rate is left untouched and that other rates give output only when a
 * whole chunk of input has come together.
 */
#include "audio/resample.h"

#include "audio/samples.h"

#include <gtest/gtest.h>

namespace mavlix::audio {
namespace {

TEST(MonoResampler, PassesOurRateThroughAndResamplesOthersInWholeChunks) {
    auto same = MonoResampler::from_rate(sample_rate);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->process(std::vector{0.5F, -0.5F, 0.25F}), (std::vector{0.5F, -0.5F, 0.25F}));

    auto resampler = MonoResampler::from_rate(44'100);
    ASSERT_TRUE(resampler);
    constexpr std::size_t piece = 300;
    std::size_t fed = 0;
    std::size_t given = 0;
    // `fed` grows only after the body, so inside it the input so far is `fed + piece`.
    for (int n = 0; n < 60; ++n, fed += piece) {
        const auto out = resampler->process(std::vector(piece, 0.25F)).size();
        // The whole chunks before and after this piece are counted by integer division; a higher
        // count means the piece completed one.
        const bool ends_a_chunk = (fed + piece) / MonoResampler::chunk_frames > fed / MonoResampler::chunk_frames;
        if (!ends_a_chunk) EXPECT_EQ(out, 0U) << "after " << fed + piece;
        given += out;
    }
    // All but what waits for a whole chunk and the engine's few milliseconds.
    const auto chunked = double(fed / MonoResampler::chunk_frames * MonoResampler::chunk_frames);
    // The count is compared with the whole chunks fed, converted to our rate, and may differ by 10
    // ms, or 480 samples.
    EXPECT_NEAR(double(given), chunked * sample_rate / 44'100, samples_in(10ms));
}

}  // namespace
}  // namespace mavlix::audio
