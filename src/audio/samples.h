#pragma once

#include "base/clock.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mavlix::audio {

/// Everything after the resampler is mono at this rate.
inline constexpr unsigned sample_rate = 48'000;

using Samples = std::vector<std::int16_t>;

/// As ffmpeg reads "s16le".
inline std::string_view pcm_bytes(const Samples& samples) {
    static_assert(std::endian::native == std::endian::little);
    return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(samples[0])};
}

constexpr std::int64_t samples_in(Duration duration) { return duration.count() * (sample_rate / 1000); }

}  // namespace mavlix::audio
