#pragma once

#include "audio/samples.h"

#include <deque>

namespace mavlix::audio {

/// The latest sound of one microphone, by when it was captured on the monotonic clock, which no step of the wall clock
/// moves.
class SampleRing {
public:
    explicit SampleRing(std::size_t max_samples) : max_samples_{max_samples} {}

    void push(Instant start, Samples samples);

    /// Exactly `duration` of sound: silence where nothing was captured, the later chunk where two overlap.
    Samples window(Instant start, Duration duration) const;

private:
    struct SampleChunk {
        Instant start;
        Samples samples;
    };

    std::deque<SampleChunk> chunks_;
    std::size_t max_samples_;
    std::size_t total_samples_ = 0;
};

}  // namespace mavlix::audio
