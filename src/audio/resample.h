#pragma once

#include "base/result.h"

#include <memory>
#include <span>
#include <vector>

struct soxr;

namespace mavlix::audio {

/// Brings one channel from a device's rate to `sample_rate`.
class MonoResampler {
public:
    static Result<MonoResampler> from_rate(unsigned device_rate);

    /// What is ready so far; a few milliseconds stay inside until more input comes.
    std::vector<float> process(std::span<const float> samples);

private:
    struct Deleter {
        void operator()(soxr* engine) const;
    };

    MonoResampler(soxr* engine, unsigned device_rate) : engine_{engine}, device_rate_{device_rate} {}

    std::unique_ptr<soxr, Deleter> engine_;  // none when the device has our rate
    unsigned device_rate_;
};

}  // namespace mavlix::audio
