#pragma once

#include "base/result.h"

#include <memory>
#include <span>
#include <vector>

struct soxr;

namespace mavlix::audio {

/// Brings one channel from a device's rate to `sample_rate`, in chunks of `chunk_frames` of the device's.
class MonoResampler {
public:
    static constexpr std::size_t chunk_frames = 1024;

    static Result<MonoResampler> from_rate(unsigned device_rate);

    /// What is ready so far. Less than a chunk waits for more input, and some milliseconds stay in the engine.
    std::vector<float> process(std::span<const float> samples);

private:
    struct Deleter {
        void operator()(soxr* engine) const;
    };

    MonoResampler(soxr* engine, std::size_t most_out) : engine_{engine}, most_out_{most_out} {}

    std::unique_ptr<soxr, Deleter> engine_;  // none when the device has our rate
    std::size_t most_out_;                   // that one chunk may give
    std::vector<float> pending_;
    std::vector<float> scratch_;
};

}  // namespace mavlix::audio
