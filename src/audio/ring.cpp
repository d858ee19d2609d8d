/*
 * Keeps dated chunks up to a total of samples, and cuts stretches out of them.
 */
#include "audio/ring.h"

#include <algorithm>

namespace mavlix::audio {

void SampleRing::push(Instant start, Samples samples) {
    total_samples_ += samples.size();
    chunks_.push_back({start, std::move(samples)});
    // Whole chunks go, oldest first, even the new one if it alone exceeds the limit.
    for (; total_samples_ > max_samples_; chunks_.pop_front()) total_samples_ -= chunks_.front().samples.size();
}

Samples SampleRing::window(Instant start, Duration duration) const {
    Samples cut(std::max<std::int64_t>(samples_in(duration), 0));
    for (const auto& chunk : chunks_) {
        // A chunk from 10 ms before the window has offset -480: its first 480 samples are skipped
        // and the rest lands at 0.
        const auto offset = samples_in(chunk.start - start);
        const auto first = std::max<std::int64_t>(-offset, 0);
        const auto last = std::min<std::int64_t>(std::ssize(cut) - offset, std::ssize(chunk.samples));
        if (first < last) std::copy_n(chunk.samples.begin() + first, last - first, cut.begin() + (offset + first));
    }
    return cut;
}

}  // namespace mavlix::audio
