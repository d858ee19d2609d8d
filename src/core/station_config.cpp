/*
 * Reads the station's configuration from JSON text. The `keys` table ties each member's name to
 * its field and says whether the value must be an address. Reading is strict: the first unknown
 * key, value that is no text, or refused address fails the whole text. A key that is left out
 * leaves its field empty.
 */
#include "core/station_config.h"

#include "base/json.h"
#include "base/text.h"

#include <re2/re2.h>

#include <algorithm>

namespace mavlix::core {
namespace {

enum class Kind { Text, Address };

struct Key {
    std::string_view name;
    std::string StationConfig::* field;
    Kind kind;
};

// A new setting needs both a field and a row here, because a name without a row is refused as
// unknown.
constexpr Key keys[]{
    {"backendUrl", &StationConfig::backend_url, Kind::Address},
    {"sandboxBackendUrl", &StationConfig::sandbox_backend_url, Kind::Address},
    {"apiKey", &StationConfig::api_key, Kind::Text},
    {"storeKey", &StationConfig::store_key, Kind::Text},
    {"buttonsKey", &StationConfig::buttons_key, Kind::Text},
    {"siteUrl", &StationConfig::site_url, Kind::Address},
    {"devSiteUrl", &StationConfig::dev_site_url, Kind::Address},
    {"scoreboardPageUrl", &StationConfig::scoreboard_page_url, Kind::Address},
    {"devScoreboardPageUrl", &StationConfig::dev_scoreboard_page_url, Kind::Address},
    {"identityUrl", &StationConfig::identity_url, Kind::Address},
    {"placesUrl", &StationConfig::places_url, Kind::Address},
    {"placesKey", &StationConfig::places_key, Kind::Text},
    {"youtubeApiUrl", &StationConfig::youtube_api_url, Kind::Address},
    {"youtubeTokenUrl", &StationConfig::youtube_token_url, Kind::Address},
    {"updateFeed", &StationConfig::update_feed, Kind::Address},
    {"updatePublicKey", &StationConfig::update_public_key, Kind::Text},
};

// Keys that earlier releases read and this one ignores, so that a club's file written for them still starts.
constexpr std::string_view retired_keys[]{"encoder"};

}  // namespace

bool is_trusted_address(std::string_view address) {
    // The whole address must match. After the host only a port, a slash, a question mark or the
    // end may follow, so http to "localhost.example" or to "localhost@example" is refused. Spaces
    // and control characters are refused everywhere.
    static const RE2 pattern{R"((?i)(?:https://(?:[a-z0-9._-]+|\[[0-9a-f:.]+\]))"
                             R"(|http://(?:localhost|127(?:\.\d{1,3}){3}|\[::1\])))"
                             R"((?::\d{1,5})?(?:[/?][^\s[:cntrl:]]*)?)"};
    return RE2::FullMatch(address, pattern);
}

Result<StationConfig> parse_station_config(std::string_view text) {
    const auto document = parse_json(text);
    if (!document) return fail(document.error());
    if (!document->is_object()) return fail("not a JSON object");

    StationConfig config;
    for (const auto& [name, value] : document->items()) {
        const auto* key = std::ranges::find(keys, name, &Key::name);
        // This comes before the check of the value, so a retired key may hold any type.
        if (key == std::end(keys) && std::ranges::find(retired_keys, name) != std::end(retired_keys)) continue;
        if (key == std::end(keys)) return fail("unknown key {}", debug_quoted(name));
        auto setting = json_string(value);
        if (!setting) return fail("\"{}\" must be a text", name);
        // An empty address skips the pattern, which it would fail, because empty is how a use is
        // switched off.
        if (key->kind == Kind::Address && !setting->empty() && !is_trusted_address(*setting))
            return fail("\"{}\" must be an https address (http only for this machine)", name);
        config.*key->field = std::move(*setting);
    }
    return config;
}

}  // namespace mavlix::core
