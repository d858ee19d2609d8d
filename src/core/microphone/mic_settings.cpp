/*
 * Reads the microphone part of a camera mapping, where only the label is required; a field that
 * isn't a number leaves its default in place.
 */
#include "core/microphone/mic_settings.h"

#include <algorithm>
#include <cmath>

namespace mavlix::core {

std::optional<MicSettings> MicSettings::from_json(const Json& mapping) {
    const auto& microphone = json_field(mapping, "microphone");
    MicSettings settings{.label = json_field_text(microphone, "label")};
    if (settings.label.empty()) return std::nullopt;

    if (const auto& gain = json_field(microphone, "gain"); gain.is_number())
        settings.gain = usable_gain(gain.get<float>());
    // Clamped while still a double, because converting one that doesn't fit an int is undefined.
    // 12000 becomes 10000, and -5 becomes 0.
    if (const auto& delay = json_field(microphone, "delayMs"); delay.is_number())
        settings.delay = Duration{static_cast<int>(std::clamp<double>(delay.get<double>(), 0, max_delay.count()))};
    if (const auto& level = json_field(microphone, "minimumLevel"); level.is_number())
        settings.minimum_level = level.get<float>();
    return settings;
}

float MicSettings::usable_gain(float gain) {
    // Comes first because clamping would let NaN through.
    if (!std::isfinite(gain)) return default_gain;
    return std::clamp(gain, static_cast<float>(min_gain), static_cast<float>(max_gain));
}

}  // namespace mavlix::core
