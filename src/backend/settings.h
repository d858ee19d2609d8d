#pragma once

#include "backend/api_client.h"
#include "core/setup/stamped_setting.h"

#include <functional>

namespace mavlix::backend {

/// The backend spells a setting one way in its path and another in the body.
struct SettingName {
    std::string_view path_key;
    std::string_view body_key;
};

/// The club's copy at the backend; without a value when it has none.
Task<Result<core::StampedSetting>> fetch_setting(const ApiClient& api, std::string_view club_id, SettingName name);

/// What goes into the body as the setting's value: written straight into it, as a long list would take five times
/// the room of its text as a `Json`.
using WriteValue = std::function<void(JsonWriter&)>;

Task<Result<Json>> send_setting(const ApiClient& api, std::string_view club_id, SettingName name,
                                WriteValue write_value, std::string stamp);

}  // namespace mavlix::backend
