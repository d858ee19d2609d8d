#include "audio/resample.h"

#include "audio/samples.h"

#include <soxr.h>

namespace mavlix::audio {

void MonoResampler::Deleter::operator()(soxr* engine) const { soxr_delete(engine); }

Result<MonoResampler> MonoResampler::from_rate(unsigned device_rate) {
    if (device_rate == sample_rate) return MonoResampler{nullptr, device_rate};
    if (device_rate == 0) return fail("cannot resample 0 Hz: not a rate");

    // Short filters, ample for speech: long ones release their output in bursts that look like gaps in the capture.
    const auto quality = soxr_quality_spec(SOXR_LQ, 0);
    auto runtime = soxr_runtime_spec(1);
    runtime.log2_min_dft_size = 8;

    soxr_error_t error = nullptr;
    auto* const engine = soxr_create(device_rate, sample_rate, 1, &error, nullptr, &quality, &runtime);
    if (error != nullptr) return fail("cannot resample {} Hz: {}", device_rate, error);
    return MonoResampler{engine, device_rate};
}

std::vector<float> MonoResampler::process(std::span<const float> samples) {
    // No input at all would tell the engine that the sound has ended.
    if (!engine_ || samples.empty()) return {samples.begin(), samples.end()};

    // Room for what the engine held back earlier.
    constexpr std::size_t slack = 4096;
    std::vector<float> resampled(samples.size() * sample_rate / device_rate_ + slack);
    std::size_t written = 0;
    soxr_process(engine_.get(), samples.data(), samples.size(), nullptr, resampled.data(), resampled.size(), &written);
    resampled.resize(written);
    return resampled;
}

}  // namespace mavlix::audio
