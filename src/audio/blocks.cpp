#include "audio/blocks.h"

#include "core/microphone/mic_settings.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace mavlix::audio {

std::vector<float> mix_down(std::span<const float> interleaved, unsigned channels) {
    std::vector<float> mono;
    mono.reserve(interleaved.size() / channels);
    for (; interleaved.size() >= channels; interleaved = interleaved.subspan(channels))
        mono.push_back(std::accumulate(interleaved.begin(), interleaved.begin() + channels, 0.0F) / channels);
    return mono;
}

std::vector<std::vector<float>> BlockSplitter::push(std::span<const float> samples) {
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    std::vector<std::vector<float>> blocks;
    auto rest = pending_.begin();
    for (; std::cmp_greater_equal(pending_.end() - rest, block_size); rest += block_size)
        blocks.emplace_back(rest, rest + block_size);
    pending_.erase(pending_.begin(), rest);
    return blocks;
}

Samples apply_level(std::span<const float> block, float gain, float minimum_level) {
    const auto scaled = [gain = core::MicSettings::usable_gain(gain)](float sample) {
        return std::isnan(sample) ? 0 : std::clamp(sample * gain, -1.0F, 1.0F);
    };

    float energy = 0;
    for (const float sample : block) energy += scaled(sample) * scaled(sample);
    const float level = std::min(4 * std::sqrt(energy / static_cast<float>(block.size())), 1.0F);

    Samples converted(block.size());
    if (level <= minimum_level) return converted;
    std::ranges::transform(block, converted.begin(), [&](float sample) {
        return static_cast<std::int16_t>(scaled(sample) * (sample < 0 ? 32768.0F : 32767.0F));
    });
    return converted;
}

Instant BlockClock::stamp(std::size_t samples, Instant delivered) {
    const ExactDuration length{static_cast<double>(samples) * 1000 / sample_rate};
    auto start = delivered - length;
    if (last_end_ && std::chrono::abs(*last_end_ - start) <= jitter_limit) start = *last_end_;
    last_end_ = start + length;
    return std::chrono::round<Duration>(start);
}

Samples DelayLine::process(const Samples& samples) {
    queue_.insert(queue_.end(), samples.begin(), samples.end());
    const auto end = queue_.begin() + std::ssize(samples);
    Samples delayed(queue_.begin(), end);
    queue_.erase(queue_.begin(), end);
    return delayed;
}

}  // namespace mavlix::audio
