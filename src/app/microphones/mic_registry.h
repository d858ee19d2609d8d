#pragma once

#include "audio/samples.h"
#include "base/channel.h"
#include "base/guarded.h"
#include "base/logger.h"
#include "base/task.h"
#include "core/microphone/mic_settings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace mavlix::audio {
class MicShared;
}

namespace mavlix::app {

/// A microphone's sound as it comes, without gaps: mono, at `audio::sample_rate`.
struct LiveFeed {
    Receiver<audio::Samples> blocks;
    float gain;
};

/// The commentary microphones of the running streams, by court port. Usable from any thread.
/// A microphone whose device never opened counts as none.
class MicRegistry {
public:
    MicRegistry(const Executor& threads, Logger log) : strand_{make_strand(threads)}, log_{std::move(log)} {}

    /// Starts the port's microphone, in place of any that it had.
    void start_mic(std::uint16_t port, core::MicSettings settings);

    void clear();

    /// The commentary for a stretch of the court's footage, dated as its footage is from `press`, with silence where
    /// the device was away.
    std::optional<audio::Samples> commentary_window(std::uint16_t port, WallTime start, Duration duration,
                                                    Moment press) const;

    /// Ends the port's previous feed, if it had one.
    std::optional<LiveFeed> attach_live_feed(std::uint16_t port);
    void detach_live_feed(std::uint16_t port);

private:
    struct MicEntry {
        std::shared_ptr<audio::MicShared> mic;
        ScopedTask task;
    };

    using Entries = Guarded<std::map<std::uint16_t, MicEntry>>;

    /// Unless a new start has replaced it meanwhile.
    static void remove_if_same(Entries& entries, std::uint16_t port, const audio::MicShared* mic);

    std::shared_ptr<audio::MicShared> find_opened(std::uint16_t port) const;

    const Executor strand_;
    const Logger log_;
    // Shared with the tasks, which may end after the registry.
    const std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace mavlix::app
