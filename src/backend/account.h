#pragma once

#include "backend/api_client.h"

namespace mavlix::backend {

/// The backend's record of a user; null when it says that there is none.
Task<Result<Json>> fetch_user_by_email(const ApiClient& api, std::string_view email);

/// The record of the user's club; null when the backend says that there is none.
Task<Result<Json>> fetch_club_by_email(const ApiClient& api, std::string_view email);

/// Files a new account, which support has yet to activate. `uid` is its id at the identity service.
Task<Result<Json>> create_user(const ApiClient& api, std::string_view email, std::string_view uid,
                               std::uint32_t courts);

/// The key to the identity service, which the backend keeps.
Task<Result<std::string>> fetch_identity_api_key(const ApiClient& api, bool production);

}  // namespace mavlix::backend
