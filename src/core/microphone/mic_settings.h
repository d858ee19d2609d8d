#pragma once

#include "base/clock.h"
#include "base/json.h"

#include <optional>
#include <string>

namespace mavlix::core {

/// A court's commentary microphone, as its camera mapping describes it.
struct MicSettings {
    static constexpr double min_gain = 0.05;
    static constexpr double max_gain = 1.0;
    static constexpr double default_gain = 0.75;
    static constexpr Duration max_delay = 10s;

    /// None when the mapping names no microphone. Numbers that are missing or out of range are mended.
    static std::optional<MicSettings> from_json(const Json& mapping);

    /// The gain brought into range; one that is not a finite number is the default.
    static float usable_gain(float gain);

    std::string label;
    float gain = default_gain;

    /// How much later the commentary is played, to match a camera's own delay.
    Duration delay{};

    /// Sound no louder than this is silenced.
    float minimum_level = 0.04F;
};

}  // namespace mavlix::core
