#pragma once

#include "base/result.h"

#include <string>
#include <string_view>

namespace mavlix::core {

/// What "station.json" says: the addresses and keys that a deployment supplies. An empty text switches its use off.
struct StationConfig {
    std::string backend_url;
    std::string sandbox_backend_url;
    std::string api_key;
    std::string store_key;
    std::string buttons_key;
    std::string site_url;
    std::string dev_site_url;
    std::string scoreboard_page_url;
    std::string dev_scoreboard_page_url;
    std::string identity_url;
    std::string places_url;
    std::string places_key;
    std::string youtube_api_url;
    std::string youtube_token_url;
    std::string update_feed;
    std::string update_public_key;

    bool has_places() const { return !places_url.empty() && !places_key.empty(); }
};

/// The error names the key at fault, never its value.
Result<StationConfig> parse_station_config(std::string_view text);

/// Whether secrets may be sent there: any https address, and http on this machine only.
bool is_trusted_address(std::string_view address);

}  // namespace mavlix::core
