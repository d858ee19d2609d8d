#pragma once

#include "audio/samples.h"

#include <deque>
#include <optional>
#include <span>
#include <vector>

// The small steps between a device's buffers and a microphone's ring.
namespace mavlix::audio {

/// The mean of each frame's channels. An incomplete last frame is dropped.
std::vector<float> mix_down(std::span<const float> interleaved, unsigned channels);

/// Cuts a flow of samples into blocks of one size.
class BlockSplitter {
public:
    static constexpr std::size_t block_size = 2048;

    std::vector<std::vector<float>> push(std::span<const float> samples);

private:
    std::vector<float> pending_;
};

/// Scales a block, the gain brought into range, and converts it. A block no louder than `minimum_level` becomes
/// silence.
Samples apply_level(std::span<const float> block, float gain, float minimum_level);

/// Tells when each block began. Blocks that follow each other get no gaps from the jitter of their delivery.
class BlockClock {
public:
    Instant stamp(std::size_t samples, Instant delivered);

private:
    using ExactDuration = std::chrono::duration<double, std::milli>;

    static constexpr auto jitter_limit = 40ms;

    std::optional<std::chrono::time_point<MonotonicClock, ExactDuration>> last_end_;
};

/// Gives back as many samples as it takes, a fixed time later.
class DelayLine {
public:
    explicit DelayLine(Duration delay) : queue_(samples_in(delay)) {}

    Samples process(const Samples& samples);

private:
    std::deque<std::int16_t> queue_;
};

}  // namespace mavlix::audio
