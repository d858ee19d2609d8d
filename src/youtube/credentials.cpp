/*
 * Reads credentials from a JSON record whose fields may lie under "value" or at its top, and gives
 * none unless there are a client id, a client secret and at least one token.
 */
#include "youtube/credentials.h"

namespace mavlix::youtube {

std::optional<OAuthCredentials> OAuthCredentials::from_json(const Json& record) {
    const auto& inner = json_field(record, "value");
    const auto& fields = inner.is_object() ? inner : record;
    const auto text = [&](const char* key, const char* other_spelling) {
        // The spelling with underscores wins whenever its key is present, even if its value is
        // empty.
        return json_field_text(fields, fields.contains(key) ? key : other_spelling);
    };

    OAuthCredentials credentials{text("client_id", "clientId"), text("client_secret", "clientSecret"),
                                 text("refresh_token", "refreshToken"), text("access_token", "accessToken")};
    if (credentials.client_id.empty() || credentials.client_secret.empty()) return std::nullopt;
    if (credentials.refresh_token.empty() && credentials.access_token.empty()) return std::nullopt;
    return credentials;
}

}  // namespace mavlix::youtube
