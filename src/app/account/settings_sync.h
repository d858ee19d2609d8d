#pragma once

#include "app/account/backend_context.h"
#include "backend/settings.h"

namespace mavlix::app {

/// A setting that the backend keeps too, so that it follows the club to a new machine.
struct SharedSetting {
    std::string_view store_key;
    backend::SettingName name;
    core::SettingShape shape;
};

namespace shared_settings {
using enum core::SettingShape;
inline constexpr SharedSetting protocol{store::keys::stream_protocol, {"connection-type", "connectionType"}, Text};
inline constexpr SharedSetting privacy{store::keys::youtube_privacy, {"youtube-visibility", "youtubeVisibility"}, Text};
inline constexpr SharedSetting cameras{store::keys::camera_list, {"camera-details", "cameraDetails"}, Cameras};
inline constexpr SharedSetting mappings{store::keys::camera_mappings, {"camera-mappings", "cameraMappings"}, Mappings};
}  // namespace shared_settings

/// Sends the station's copy to the backend. A failure is logged, and the next sync makes up for it.
Task<bool> push_setting(BackendContext context, std::string club_id, SharedSetting setting, core::StampedSetting copy);

/// Gives both sides the newer copy of each shared setting.
Task<> sync_settings(BackendContext context, std::string club_id);

}  // namespace mavlix::app
