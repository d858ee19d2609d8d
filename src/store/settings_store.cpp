#include "store/settings_store.h"

namespace mavlix::store {
namespace {

bool is_set(const Json& value) {
    if (const auto text = json_string(value)) return !text->empty();
    return !value.is_null() && value != false && value != 0;
}

/// An ordered object keeps its members in a vector whose keys are const, so that when a new key makes it grow, every
/// value is copied, the longest lists too. Room for more keys than the station writes keeps a change from copying.
Json with_room_for_every_key(Json values) {
    constexpr std::size_t keys_written = 32;
    Json::object_t roomy;
    roomy.reserve(values.size() + keys_written);
    for (auto& [key, value] : values.get_ref<Json::object_t&>()) roomy.emplace_back(key, std::move(value));
    return roomy;
}

}  // namespace

SettingsStore::SettingsStore(SettingsFile file, Json values) : file_{std::move(file)}, values_(std::move(values)) {
    if (const auto stored = values_.find(keys::camera_list); stored != values_.end() && stored->is_array()) {
        cameras_ = core::camera_list_from_json(*stored);
        *stored = nullptr;
    }
}

std::string keys::stamp_of(std::string_view key) { return fmt::format("{}-lastModified", key); }

SettingsStore SettingsStore::open(std::filesystem::path path, std::string key, const Logger& log) {
    SettingsFile file{std::move(path), std::move(key)};
    auto [values, notes] = file.load();
    for (const auto& note : notes) log.warn("[Settings] {}", to_text(note));
    return {std::move(file), with_room_for_every_key(std::move(values))};
}

Json SettingsStore::get(std::string_view key) const {
    if (key == keys::camera_list && cameras_) return core::to_json(*cameras_);
    return json_field(values_, key);
}

Json SettingsStore::get_or_init(std::string_view key, Json fallback) {
    // A default that could not be saved is simply made again at the next start.
    if (!is_set(get(key))) std::ignore = set(key, std::move(fallback));
    return get(key);
}

Result<> SettingsStore::set(std::string_view key, Json value) {
    put(key, std::move(value));
    return save();
}

Result<> SettingsStore::set_stamped(std::string_view key, Json value, std::string_view stamp) {
    put(key, std::move(value));
    return set(keys::stamp_of(key), stamp);
}

Result<> SettingsStore::merge_cameras(core::CameraList cameras, std::string_view stamp) {
    values_[std::string{keys::camera_list}] = nullptr;
    cameras_ = core::merge_cameras_by_hostname(std::move(cameras_).value_or(core::CameraList{}), std::move(cameras));
    return set(keys::stamp_of(keys::camera_list), stamp);
}

void SettingsStore::put(std::string_view key, Json value) {
    if (key == keys::camera_list && value.is_array()) {
        cameras_ = core::camera_list_from_json(value);
        value = nullptr;
    } else if (key == keys::camera_list) {
        cameras_.reset();
    }
    values_[std::string{key}] = std::move(value);
}

std::string SettingsStore::text() const {
    if (!cameras_) return pretty_json_text(values_);
    std::string text;
    JsonWriter out{text, JsonWriter::Style::Pretty};
    out.begin_object();
    for (const auto& [key, value] : values_.items()) {
        out.key(key);
        if (key == keys::camera_list)
            core::write_json(out, *cameras_);
        else
            out.value(value);
    }
    out.end_object();
    return text;
}

Result<> SettingsStore::forget_all_but_view_keys() {
    auto kept = Json::object();
    for (const auto& [key, value] : values_.items())
        if (key == keys::bounds || key == keys::preview_mode) kept[key] = value;
    values_ = with_room_for_every_key(std::move(kept));
    cameras_.reset();
    return save();
}

Json SettingsStore::club_details() const {
    if (auto club = get(keys::club_details); is_set(club)) return club;
    return {{"_id", nullptr}, {"name", ""}, {"address", ""}, {"location", Json::array()}};
}

std::optional<std::string> SettingsStore::club_id() const {
    return json_string(json_field(json_field(values_, keys::club_details), "_id"));
}

std::string SettingsStore::text_or(std::string_view key, std::string_view fallback) const {
    auto text = json_field_text(values_, key);
    return text.empty() ? std::string{fallback} : text;
}

}  // namespace mavlix::store
