#pragma once

#include "backend/api_client.h"
#include "core/setup/stamped_setting.h"

namespace mavlix::backend {

/// The backend spells a setting one way in its path and another in the body.
struct SettingName {
    std::string_view path_key;
    std::string_view body_key;
};

/// The club's copy at the backend; without a value when it has none.
Task<Result<core::StampedSetting>> fetch_setting(const ApiClient& api, std::string_view club_id, SettingName name);

Task<Result<Json>> send_setting(const ApiClient& api, std::string_view club_id, SettingName name,
                                core::StampedSetting setting);

}  // namespace mavlix::backend
