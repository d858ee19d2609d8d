/*
 * Brings the microphone settings of stored camera mappings into range. Each mapping that is an
 * object has its microphone replaced in place, and other input passes through unchanged.
 */
#include "core/camera_mappings.h"

#include "core/loose_number.h"
#include "core/microphone/mic_settings.h"

#include <algorithm>
#include <cmath>

namespace mavlix::core {
namespace {

// An absent key, and a value that converts to NaN or infinity, both yield the fallback, so the
// clamps that follow work on a finite number.
double finite_or(double fallback, const Json& object, std::string_view key) {
    const double number = object.contains(key) ? value_to_number(json_field(object, key)) : fallback;
    return std::isfinite(number) ? number : fallback;
}

/// Whole numbers are stored without a fraction, as the dashboard writes them.
Json stored_form(double number) {
    return number == std::floor(number) ? Json(static_cast<std::int64_t>(number)) : Json(number);
}

void normalize_microphone(Json& microphone) {
    if (!microphone.is_object()) {
        microphone = nullptr;
        return;
    }
    // Adding a half before the floor rounds to the nearest whole number, halves upwards: 249.5
    // becomes 250.
    const double delay_ms = std::floor(finite_or(0, microphone, "delayMs") + 0.5);
    const double gain = finite_or(MicSettings::default_gain, microphone, "gain");
    microphone["delayMs"] = stored_form(std::clamp<double>(delay_ms, 0, MicSettings::max_delay.count()));
    microphone["gain"] = stored_form(std::clamp(gain, MicSettings::min_gain, MicSettings::max_gain));
}

}  // namespace

Json normalize_camera_mappings(Json mappings) {
    if (!mappings.is_array()) return mappings;
    for (auto& mapping : mappings)
        if (mapping.is_object()) normalize_microphone(mapping["microphone"]);
    return mappings;
}

}  // namespace mavlix::core
