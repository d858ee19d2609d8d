#include "core/camera_mappings.h"

#include "core/loose_number.h"

#include <algorithm>
#include <cmath>

namespace mavlix::core {
namespace {

constexpr double max_delay_ms = 10'000;
constexpr double min_gain = 0.05;
constexpr double max_gain = 1.0;
constexpr double default_gain = 0.75;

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
    const double delay_ms = std::floor(finite_or(0, microphone, "delayMs") + 0.5);
    const double gain = finite_or(default_gain, microphone, "gain");
    microphone["delayMs"] = stored_form(std::clamp(delay_ms, 0.0, max_delay_ms));
    microphone["gain"] = stored_form(std::clamp(gain, min_gain, max_gain));
}

}  // namespace

Json normalize_camera_mappings(Json mappings) {
    if (!mappings.is_array()) return mappings;
    for (auto& mapping : mappings)
        if (mapping.is_object()) normalize_microphone(mapping["microphone"]);
    return mappings;
}

}  // namespace mavlix::core
