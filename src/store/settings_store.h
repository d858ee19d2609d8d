#pragma once

#include "base/json.h"
#include "base/logger.h"
#include "base/result.h"
#include "store/settings_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::store {

namespace keys {
inline constexpr std::string_view app_version = "appVersion";
inline constexpr std::string_view bounds = "bounds";
inline constexpr std::string_view camera_list = "camera-list";
inline constexpr std::string_view camera_mappings = "camera-mappings";
inline constexpr std::string_view club_details = "club-details";
inline constexpr std::string_view courts_list = "courts-list";
inline constexpr std::string_view last_midnight_restart_at = "last-midnight-restart-at";
inline constexpr std::string_view last_remote_restart_ms = "last-remote-restart-ms";
inline constexpr std::string_view pending_update = "pending-update";
inline constexpr std::string_view preview_mode = "preview-mode";
inline constexpr std::string_view refused_updates = "refused-updates";
inline constexpr std::string_view sponsors_list = "sponsors-list";
inline constexpr std::string_view stream_protocol = "stream-protocol";
inline constexpr std::string_view update_failure = "update-failure";
inline constexpr std::string_view update_installs = "update-installs";
inline constexpr std::string_view user = "user";
inline constexpr std::string_view youtube_privacy = "youtube-privacy";

/// The key that holds when a setting shared with the backend last changed.
std::string stamp_of(std::string_view key);
}  // namespace keys

/// The station's settings: one JSON object, saved at every change. A change whose save fails stays in memory
/// and goes out with the next save. It has no lock, since only tasks on the service's own strand use it.
class SettingsStore {
public:
    /// Always gives a usable store. What was amiss with the file is logged.
    static SettingsStore open(std::filesystem::path path, std::string key, const Logger& log);

    /// A copy of the value; null when there is none.
    Json get(std::string_view key) const { return json_field(values_, key); }

    /// The value, unless it is missing, null, false, 0 or the empty text: then `fallback` is stored and returned.
    Json get_or_init(std::string_view key, Json fallback);

    /// Stores the value as it is: a new key goes after the others, a known one keeps its place.
    Result<> set(std::string_view key, Json value);

    /// Stores an operator's change of a setting shared with the backend, with the stamp of the change, in one save.
    /// Mappings are stored normalised.
    Result<> set_normalized(std::string_view key, Json value, std::string_view stamp);

    /// What a sign-out does: only "bounds" and "preview-mode" stay.
    Result<> forget_all_but_view_keys();

    /// How the latest save went. Each writes the whole store, so a success also makes up for earlier failures.
    const Result<>& last_save() const { return last_save_; }

    /// The stored club; a club with no id and empty texts, stored, when there is none.
    Json club_details();
    std::optional<std::string> club_id() const;
    Json user() const { return get(keys::user); }
    std::string youtube_privacy() const { return text_or(keys::youtube_privacy, "Private"); }
    std::string stream_protocol() const { return text_or(keys::stream_protocol, "TCP"); }

    /// The mappings, normalised. What differs from the stored form, as a hand-written file or the backend's copy may,
    /// is written back, so that every reader of the file finds what the station uses.
    Json camera_mappings();

    /// The folder of the file: the user-data folder.
    std::filesystem::path directory() const { return file_.path().parent_path(); }

private:
    SettingsStore(SettingsFile file, Json values) : file_{std::move(file)}, values_(std::move(values)) {}

    Result<> save() { return last_save_ = file_.save(pretty_json_text(values_)); }
    std::string text_or(std::string_view key, std::string_view fallback) const;

    SettingsFile file_;
    Json values_;
    Result<> last_save_;
};

}  // namespace mavlix::store
