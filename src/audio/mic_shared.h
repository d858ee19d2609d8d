#pragma once

#include "audio/blocks.h"
#include "audio/resample.h"
#include "audio/ring.h"
#include "base/channel.h"
#include "base/guarded.h"
#include "core/microphone/mic_settings.h"

#include <atomic>
#include <optional>
#include <span>

namespace mavlix::audio {

/// The sound of one microphone: fed by the capture's thread, read by clips and by a live stream.
/// What it holds outlasts a reconnection of the device.
class MicShared {
public:
    explicit MicShared(core::MicSettings settings);

    const core::MicSettings& settings() const { return settings_; }

    /// Whether a device was ever captured.
    bool opened() const { return opened_; }

    /// Buffers count only between these two calls.
    Result<> begin_capture(unsigned device_rate, unsigned channels);
    void end_capture();

    void on_capture_data(std::span<const float> interleaved, Instant now);

    /// The commentary that belongs to a stretch of footage, the delay applied. The footage is dated on the wall clock
    /// as it read at the press, `press`, and counted on from there by the monotonic clock; so is its commentary.
    Samples commentary(WallTime start, Duration duration, Moment press) const;

    /// Where the delayed sound goes from now on. A closed sender sends it nowhere.
    void set_live_sender(Sender<Samples> sender) { live_sender_.replace(std::move(sender)); }

private:
    // A clip, and the wait until it is cut.
    static constexpr Duration remembered = 90s;

    struct Stage {
        MonoResampler resampler;
        unsigned channels;
        BlockSplitter splitter;
    };

    struct CapturePipeline {
        DelayLine delay;
        BlockClock clock;
        std::optional<Stage> stage;
    };

    const core::MicSettings settings_;
    std::atomic<bool> opened_ = false;
    Guarded<CapturePipeline> pipeline_;  // locked before either of the others
    Guarded<SampleRing> ring_;
    Guarded<Sender<Samples>> live_sender_;
};

}  // namespace mavlix::audio
