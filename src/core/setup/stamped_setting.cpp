#include "core/setup/stamped_setting.h"

#include "base/clock.h"

#include <algorithm>
#include <utility>

namespace mavlix::core {
namespace {

/// Orders as copies rank: none, then one of unknown age, then by age.
std::optional<WallTime> standing(const StampedSetting& setting) {
    const auto stamp = parse_iso_timestamp(setting.stamp);
    // An empty list without a stamp is the store's default: nobody chose it.
    const bool is_default = !stamp && setting.value == Json::array();
    if (setting.value.is_null() || is_default) return std::nullopt;
    return stamp.value_or(WallTime::min());
}

}  // namespace

SyncStep decide_sync(const StampedSetting& station, const StampedSetting& backend) {
    const auto ours = standing(station);
    const auto theirs = standing(backend);
    if (ours == theirs) return SyncStep::Nothing;
    return ours > theirs ? SyncStep::Push : SyncStep::Pull;
}

bool has_shape(const Json& value, SettingShape shape) {
    if (shape == SettingShape::Text) return value.is_string();
    return value.is_array() && std::ranges::all_of(value, [](const Json& entry) { return entry.is_object(); });
}

std::string_view shape_name(SettingShape shape) {
    switch (shape) {
    case SettingShape::Text: return "a text";
    case SettingShape::Cameras: return "a list of cameras";
    case SettingShape::Mappings: return "a list of mappings";
    }
    std::unreachable();
}

}  // namespace mavlix::core
