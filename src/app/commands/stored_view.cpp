/*
 * Turns the stored JSON records into the entries that the window lists. `sync_ui_from_store` reads
 * the settings, sends each list through `convert_each` with a converter for one record, and hands
 * everything to the window in a single call. `camera_entries` also serves on its own, after the
 * cameras are saved.
 */
#include "app/commands/stored_view.h"

#include "app/streams/branding.h"
#include "core/setup/camera_forms.h"
#include "core/setup/club_forms.h"

namespace mavlix::app {
namespace {

namespace fs = std::filesystem;

// The element type is what `convert` returns for a `Json`; the call inside `decltype` is never
// run. A setting that is missing or not an array gives an empty list instead of an error.
template <class Convert>
auto convert_each(const Json& list, Convert convert) {
    std::vector<decltype(convert(list))> converted;
    if (!list.is_array()) return converted;
    converted.reserve(list.size());
    for (const auto& record : list) converted.push_back(convert(record));
    return converted;
}

// The overload with an error code keeps `exists` from throwing: a path that cannot be examined
// counts as absent, and the window gets no image path for it.
std::optional<std::string> if_it_exists(const std::optional<fs::path>& path) {
    std::error_code unreadable;
    if (!path || !fs::exists(*path, unreadable)) return std::nullopt;
    return path->string();
}

auto court_pair(const Json& court) { return std::pair{json_field_text(court, "_id"), json_field_text(court, "name")}; }

auto court_button(const Json& court) {
    return std::pair{json_field_text(court, "_id"), json_value_text(json_field(court, "button"))};
}

auto mapping_pair(const Json& mapping) {
    return std::pair{json_field_text(mapping, "courtId"), json_field_text(mapping, "deviceName")};
}

// The image is not named in the record. Its path follows from the directory and the sponsor's id,
// and is passed on only if something is there.
link::SponsorEntry sponsor_entry(const Json& sponsor, const fs::path& directory) {
    const auto id = json_field_text(sponsor, "_id");
    return {id, json_field_text(sponsor, "name"), json_field_text(sponsor, "courtId"),
            if_it_exists(sponsor_image_path(directory, id))};
}

link::ClubEntry club_entry(const Json& club, const fs::path& directory) {
    const auto id = json_field_text(club, "_id");
    auto location = json_array_or_empty(json_field(club, "location"));  // the longitude comes first
    // Makes both indexes below valid whatever was stored: a short array is filled up with nulls, a
    // long one is cut. `[12.5, 41.9]` gives the longitude 12.5 and the latitude 41.9, and an empty
    // array gives two nulls.
    location.resize(2);
    return {.id = id,
            .name = json_field_text(club, "name"),
            .address = json_field_text(club, "address"),
            .lat = json_value_text(location[1]),
            .lng = json_value_text(location[0]),
            .logo_path = if_it_exists(club_logo_path(directory, id))};
}

}  // namespace

std::vector<link::CameraEntry> camera_entries(const Json& cameras) {
    return convert_each(cameras, [](const Json& camera) {
        return link::CameraEntry{core::camera_text(camera, "hostname"), core::camera_text(camera, "port"),
                                 core::camera_text(camera, "username"), core::camera_text(camera, "password")};
    });
}

void sync_ui_from_store(store::SettingsStore& settings, const core::StationConfig& config, link::UiState& ui) {
    const auto directory = settings.directory();
    // Read once for both the court names and the court buttons, so that the two lists come from
    // the same records.
    const auto courts = settings.get(store::keys::courts_list);
    const auto user = settings.user();
    // A preview mode other than "full", or none at all, is shown as "keyframe". The court and
    // sponsor limits come from the stored user, not from the club.
    ui.apply_cached_club_data({
        .club_entry = club_entry(settings.get(store::keys::club_details), directory),
        .privacy = settings.youtube_privacy(),
        .protocol = settings.stream_protocol(),
        .cameras = camera_entries(settings.get(store::keys::camera_list)),
        .courts = convert_each(courts, court_pair),
        .mappings = convert_each(settings.get(store::keys::camera_mappings), mapping_pair),
        .court_buttons = convert_each(courts, court_button),
        .sponsors = convert_each(settings.get(store::keys::sponsors_list),
                                 [&](const Json& sponsor) { return sponsor_entry(sponsor, directory); }),
        .preview_mode = settings.get(store::keys::preview_mode) == "full" ? "full" : "keyframe",
        .places_available = config.has_places(),
        .court_limit = core::courts_count(user),
        .sponsor_limit = json_unsigned(json_field(user, "sponsors")),
    });
}

}  // namespace mavlix::app
