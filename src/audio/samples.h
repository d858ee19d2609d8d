#pragma once

#include "base/clock.h"

#include <cstdint>
#include <vector>

namespace mavlix::audio {

/// Everything after the resampler is mono at this rate.
inline constexpr unsigned sample_rate = 48'000;

using Samples = std::vector<std::int16_t>;

constexpr std::int64_t samples_in(Duration duration) { return duration.count() * (sample_rate / 1000); }

}  // namespace mavlix::audio
