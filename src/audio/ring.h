#pragma once

#include "audio/samples.h"

#include <deque>

namespace mavlix::audio {

/// The latest sound of one microphone, by the time at which it was captured.
class SampleRing {
public:
    explicit SampleRing(std::size_t max_samples) : max_samples_{max_samples} {}

    void push(WallTime start, Samples samples);

    /// Exactly `duration` of sound: silence where nothing was captured, the later chunk where two overlap.
    Samples window(WallTime start, Duration duration) const;

private:
    struct SampleChunk {
        WallTime start;
        Samples samples;
    };

    std::deque<SampleChunk> chunks_;
    std::size_t max_samples_;
    std::size_t total_samples_ = 0;
};

}  // namespace mavlix::audio
