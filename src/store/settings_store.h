#pragma once

#include "base/json.h"
#include "base/logger.h"
#include "base/result.h"
#include "core/setup/camera_list.h"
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
/// The camera list is kept typed, as it may be as long as a frame holds; as any other value, it is read and set as
/// JSON too.
class SettingsStore {
public:
    /// Always gives a usable store. What was amiss with the file is logged.
    static SettingsStore open(std::filesystem::path path, std::string key, const Logger& log);

    /// A copy of the value; null when there is none.
    Json get(std::string_view key) const;

    /// The value, unless it is missing, null, false, 0 or the empty text: then `fallback` is stored and returned.
    Json get_or_init(std::string_view key, Json fallback);

    Result<> set(std::string_view key, Json value);

    /// Stores a setting that is shared with the backend together with its stamp, in one save.
    Result<> set_stamped(std::string_view key, Json value, std::string_view stamp);

    /// The stored cameras; none when the store holds no list of them.
    const core::CameraList& cameras() const { return cameras_ ? *cameras_ : no_cameras; }

    /// Puts each of `cameras` in place of its stored namesake, or after the others, and stores the list with the stamp
    /// of its change, as `set_stamped` does; in place, as a copy of a long list would cost as much again.
    Result<> merge_cameras(core::CameraList cameras, std::string_view stamp);

    /// What a sign-out does: only "bounds" and "preview-mode" stay.
    Result<> forget_all_but_view_keys();

    /// How the latest save went. Each writes the whole store, so a success also makes up for earlier failures.
    const Result<>& last_save() const { return last_save_; }

    /// The stored club, or one with no id and empty texts.
    Json club_details() const;
    std::optional<std::string> club_id() const;
    Json user() const { return get(keys::user); }
    std::string youtube_privacy() const { return text_or(keys::youtube_privacy, "Private"); }
    std::string stream_protocol() const { return text_or(keys::stream_protocol, "TCP"); }

    /// The folder of the file: the user-data folder.
    std::filesystem::path directory() const { return file_.path().parent_path(); }

private:
    SettingsStore(SettingsFile file, Json values);

    Result<> save() { return last_save_ = file_.save(text()); }
    /// The store as the file holds it.
    std::string text() const;
    std::string text_or(std::string_view key, std::string_view fallback) const;
    /// Keeps `value` in its place, the camera list typed.
    void put(std::string_view key, Json value);

    static inline const core::CameraList no_cameras;

    SettingsFile file_;
    /// Where the camera list is kept typed, its member holds null, for its place among the others.
    Json values_;
    std::optional<core::CameraList> cameras_;
    Result<> last_save_;
};

}  // namespace mavlix::store
