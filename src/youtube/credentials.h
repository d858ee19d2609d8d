#pragma once

#include "base/json.h"

#include <optional>
#include <string>

namespace mavlix::youtube {

/// What lets the station act on a club's channel. At least one of the tokens is not empty.
struct OAuthCredentials {
    /// From the backend's record of them; none when that is incomplete.
    static std::optional<OAuthCredentials> from_json(const Json& record);

    std::string client_id;
    std::string client_secret;
    std::string refresh_token;
    std::string access_token;  ///< Used only when there is no refresh token.
};

}  // namespace mavlix::youtube
