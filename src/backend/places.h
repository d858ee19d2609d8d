#pragma once

#include "base/task.h"
#include "net/http_message.h"

namespace mavlix::backend {

/// Pairs of a place's id and the text that describes it.
using PlaceSuggestions = std::vector<std::pair<std::string, std::string>>;

/// Where a place is.
struct Place {
    std::string address;
    double latitude;
    double longitude;
};

/// The address search of the Places API. `session` ties the searches to the look-up that ends them.
class PlacesClient {
public:
    PlacesClient(std::string_view base_url, std::string key);

    Task<Result<PlaceSuggestions>> search(std::string_view text, std::string_view session) const;

    /// What `search` asks, without the key.
    net::HttpRequest search_request(std::string_view text, std::string_view session) const;

    /// None for a place without coordinates.
    Task<Result<std::optional<Place>>> look_up(std::string_view place_id, std::string_view session) const;

private:
    Task<Result<Json>> send(net::HttpRequest request) const;

    std::string base_url_;
    std::string key_;
};

}  // namespace mavlix::backend
