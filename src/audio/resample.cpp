#include "audio/resample.h"

#include "audio/samples.h"

#include <soxr.h>

namespace mavlix::audio {

void MonoResampler::Deleter::operator()(soxr* engine) const { soxr_delete(engine); }

Result<MonoResampler> MonoResampler::from_rate(unsigned device_rate) {
    if (device_rate == sample_rate) return MonoResampler{nullptr, 0};
    if (device_rate == 0) return fail("cannot resample 0 Hz: not a rate");

    // Short filters, ample for speech: long ones release their output in bursts that look like gaps in the capture.
    const auto quality = soxr_quality_spec(SOXR_LQ, 0);
    auto runtime = soxr_runtime_spec(1);
    runtime.log2_min_dft_size = 8;

    soxr_error_t error = nullptr;
    auto* const engine = soxr_create(device_rate, sample_rate, 1, &error, nullptr, &quality, &runtime);
    if (error != nullptr) return fail("cannot resample {} Hz: {}", device_rate, error);
    // Room for a chunk's share and for what the engine held back of earlier ones; more would wait for the next.
    return MonoResampler{engine, chunk_frames * sample_rate / device_rate + chunk_frames};
}

std::vector<float> MonoResampler::process(std::span<const float> samples) {
    if (!engine_) return {samples.begin(), samples.end()};

    pending_.insert(pending_.end(), samples.begin(), samples.end());
    std::vector<float> resampled;
    std::size_t used = 0;
    for (; pending_.size() - used >= chunk_frames; used += chunk_frames) {
        scratch_.assign(most_out_, 0);
        std::size_t written = 0;
        // A chunk that fails is lost, and the sound goes on with the next.
        if (soxr_process(engine_.get(), pending_.data() + used, chunk_frames, nullptr, scratch_.data(), scratch_.size(),
                         &written) == nullptr)
            resampled.insert(resampled.end(), scratch_.begin(), scratch_.begin() + std::ptrdiff_t(written));
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
    return resampled;
}

}  // namespace mavlix::audio
