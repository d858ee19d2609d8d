/*
 * Holds the settings in memory as one JSON object and saves after each change. Reads come from
 * that object; some of them also store a default or a normalized value as they go. Failures to
 * save are returned by the setters but ignored by the getters, which still give a usable value.
 */
#include "store/settings_store.h"

#include "core/camera_mappings.h"

namespace mavlix::store {
namespace {

// Null, false, 0 and "" count as unset, but an empty array or object counts as set, so a stored []
// is not replaced by a default.
bool is_set(const Json& value) {
    if (const auto text = json_string(value)) return !text->empty();
    return !value.is_null() && value != false && value != 0;
}

/// As `==`, but an integer never equals a floating-point number: a gain stored as 1.0 is not the 1 that the station
/// writes.
bool same_json(const Json& left, const Json& right) {
    // Comes before the type check because the library keeps signed and unsigned integers as
    // different types, though 5 equals 5.
    if (left.is_number_integer() && right.is_number_integer()) return left == right;
    if (left.type() != right.type()) return false;
    if (left.is_array())
        return std::ranges::equal(left, right, [](const Json& a, const Json& b) { return same_json(a, b); });
    if (!left.is_object()) return left == right;
    // With equal sizes, finding each left key on the right is enough.
    if (left.size() != right.size()) return false;
    for (const auto& [key, value] : left.items())
        if (const auto other = right.find(key); other == right.end() || !same_json(value, *other)) return false;
    return true;
}

}  // namespace

std::string keys::stamp_of(std::string_view key) { return fmt::format("{}-lastModified", key); }

SettingsStore SettingsStore::open(std::filesystem::path path, std::string key, const Logger& log) {
    SettingsFile file{std::move(path), std::move(key)};
    auto [values, notes] = file.load();
    for (const auto& note : notes) log.warn("[Settings] {}", to_text(note));
    // The file is moved only after loading, so a refusal to save goes with it into the store.
    return {std::move(file), std::move(values)};
}

Json SettingsStore::get_or_init(std::string_view key, Json fallback) {
    if (auto value = get(key); is_set(value)) return value;
    // A default that could not be saved is simply made again at the next read.
    std::ignore = set(key, fallback);
    return fallback;
}

Result<> SettingsStore::set(std::string_view key, Json value) {
    // Memory changes before the save, and a failure is returned without taking the change back
    // here.
    values_[std::string{key}] = std::move(value);
    return save();
}

Result<> SettingsStore::set_normalized(std::string_view key, Json value, std::string_view stamp) {
    if (key == keys::camera_mappings) value = core::normalize_camera_mappings(std::move(value));
    // Written to memory only, so that the one save inside set stores value and stamp together.
    values_[std::string{key}] = std::move(value);
    return set(keys::stamp_of(key), stamp);
}

Result<> SettingsStore::forget_all_but_view_keys() {
    auto kept = Json::object();
    for (const auto& [key, value] : values_.items())
        if (key == keys::bounds || key == keys::preview_mode) kept[key] = value;
    values_ = std::move(kept);
    return save();
}

Json SettingsStore::club_details() {
    return get_or_init(keys::club_details,
                       {{"_id", nullptr}, {"name", ""}, {"address", ""}, {"location", Json::array()}});
}

std::optional<std::string> SettingsStore::club_id() const {
    // Reads without storing a default, unlike club_details; the default's null id gives none.
    return json_string(json_field(json_field(values_, keys::club_details), "_id"));
}

Json SettingsStore::camera_mappings() {
    const auto stored = get_or_init(keys::camera_mappings, Json::array());
    auto normalized = core::normalize_camera_mappings(stored);
    // Writes back only on a difference, so ordinary reads cause no save.
    if (!same_json(normalized, stored)) std::ignore = set(keys::camera_mappings, normalized);
    return normalized;
}

std::string SettingsStore::text_or(std::string_view key, std::string_view fallback) const {
    auto text = json_field_text(values_, key);
    // An empty stored text also gives the fallback, which is not saved.
    return text.empty() ? std::string{fallback} : text;
}

}  // namespace mavlix::store
