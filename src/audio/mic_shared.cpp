/*
 * Turns the device's buffers into mono blocks dated on the monotonic clock, and hands each to the
 * live stream, delayed, and to the ring, undelayed.
 */
#include "audio/mic_shared.h"

namespace mavlix::audio {

MicShared::MicShared(core::MicSettings settings)
    : settings_{std::move(settings)},
      pipeline_{CapturePipeline{.delay = DelayLine{settings_.delay}}},
      ring_{SampleRing{samples_in(remembered)}} {}

Result<> MicShared::begin_capture(unsigned device_rate, unsigned channels) {
    auto resampler = MonoResampler::from_rate(device_rate);
    if (!resampler) return fail(resampler.error());
    // A new stage drops the old one's leftover input; the delay line and the clock carry on.
    pipeline_.lock()->stage = Stage{std::move(*resampler), std::max(channels, 1U)};
    opened_ = true;
    return {};
}

void MicShared::end_capture() { pipeline_.lock()->stage.reset(); }

void MicShared::on_capture_data(std::span<const float> interleaved, Instant now) {
    const auto pipeline = pipeline_.lock();
    auto& stage = pipeline->stage;
    if (!stage) return;

    const auto blocks = stage->splitter.push(stage->resampler.process(mix_down(interleaved, stage->channels)));
    // Of several blocks in one buffer only the last ends now; stamped alike, they would overwrite each other.
    auto still_to_come = std::ssize(blocks) * std::int64_t{BlockSplitter::block_size};
    for (const auto& block : blocks) {
        still_to_come -= std::ssize(block);
        // At 48 samples to the millisecond, 960 still to come date this block's end 20 ms before
        // `now`.
        const auto start = pipeline->clock.stamp(block.size(), now - Duration{still_to_come / samples_in(1ms)});
        auto samples = apply_level(block, settings_.gain, settings_.minimum_level);
        live_sender_.lock()->try_send(pipeline->delay.process(samples));
        // Comes last, since it moves `samples` away.
        ring_.lock()->push(start, std::move(samples));
    }
}

Samples MicShared::commentary(WallTime start, Duration duration, Moment press) const {
    // For footage from 5 s before the press and a delay of 2 s, the window starts 7 s before
    // `press.at`.
    return ring_.lock()->window(press.at + (start - press.wall) - settings_.delay, duration);
}

}  // namespace mavlix::audio
