/*
 * Finds addresses through the Places API in two steps: `search` turns typed text into suggestions,
 * and `look_up` turns a chosen suggestion's id into an address with coordinates. The caller passes
 * the same session to both. Both requests go out through `send`, which adds the key, the time
 * limit and the size limit, and words the failures.
 */
#include "backend/places.h"

#include "base/encoding.h"
#include "base/text.h"
#include "net/base_url.h"
#include "net/http_client.h"

namespace mavlix::backend {
namespace {

constexpr auto request_limit = 10s;
constexpr std::uint64_t largest_answer = 256 << 10;  // five suggestions, or one place's address and location

/// Like a record id, but it may be hundreds of characters long.
bool is_valid_place_id(std::string_view id) { return percent_encode(id, "-_") == id; }

PlaceSuggestions place_suggestions(const Json& answer) {
    PlaceSuggestions suggestions;
    for (const auto& suggestion : json_array_or_empty(json_field(answer, "suggestions"))) {
        const auto& prediction = json_field(suggestion, "placePrediction");
        const auto id = json_string(json_field(prediction, "placeId"));
        const auto text = json_string(json_field(json_field(prediction, "text"), "text"));
        // A suggestion that lacks its id or its text is skipped, so the list may be shorter than
        // the answer's, or empty.
        if (id && text) suggestions.emplace_back(*id, *text);
    }
    return suggestions;
}

std::optional<Place> place_of(const Json& answer) {
    const auto& location = json_field(answer, "location");
    const auto& latitude = json_field(location, "latitude");
    const auto& longitude = json_field(location, "longitude");
    // Missing or non-numeric coordinates mean no place, which `look_up` reports as a success
    // without a value. A missing address alone does not discard the place.
    if (!latitude.is_number() || !longitude.is_number()) return std::nullopt;
    return Place{json_field_text(answer, "formattedAddress"), latitude.get<double>(), longitude.get<double>()};
}

}  // namespace

PlacesClient::PlacesClient(std::string_view base_url, std::string key)
    : base_url_{net::without_trailing_slash(base_url)}, key_{std::move(key)} {}

// Carries neither key nor limits; `send` adds them.
net::HttpRequest PlacesClient::search_request(std::string_view text, std::string_view session) const {
    const Json body{{"input", text}, {"sessionToken", session}};
    return {.method = "POST", .url = base_url_ + "/v1/places:autocomplete", .body = net::json_body(body)};
}

Task<Result<PlaceSuggestions>> PlacesClient::search(std::string_view text, std::string_view session) const {
    const auto answer = co_await send(search_request(text, session));
    if (!answer) co_return fail(answer.error());
    co_return place_suggestions(*answer);
}

Task<Result<std::optional<Place>>> PlacesClient::look_up(std::string_view place_id, std::string_view session) const {
    // The id goes into the path as it is, so one that percent-encoding would alter is refused
    // before anything is sent. The session is encoded instead, being part of the query.
    if (!is_valid_place_id(place_id)) co_return fail("Address search failed: bad place id");
    // The field mask asks for just the two fields that `place_of` reads.
    const auto answer = co_await send(
        {.url = fmt::format("{}/v1/places/{}?sessionToken={}", base_url_, place_id, percent_encode(session)),
         .headers = {{"X-Goog-FieldMask", "formattedAddress,location"}}});
    if (!answer) co_return fail(answer.error());
    co_return place_of(*answer);
}

Task<Result<Json>> PlacesClient::send(net::HttpRequest request) const {
    // The key travels in a header, so the address never contains it.
    request.headers.push_back({"X-Goog-Api-Key", key_});
    request.limits.total = request_limit;
    request.limits.response_bytes = largest_answer;
    const auto response = co_await net::fetch(std::move(request));
    if (!response) co_return fail("Address search failed: {}", response.error().message);

    // A body that is not JSON becomes null, so that a refusal still gets its status reported: a
    // 502 with an HTML page reads "Address search failed (HTTP 502): no details".
    Json answer = (co_await net::parse_json_body(response->body)).value_or(Json());
    if (response->ok()) co_return answer;
    const auto message = json_string(json_field(json_field(answer, "error"), "message")).value_or("no details");
    // The API's refusals quote the key that they refuse.
    co_return fail("Address search failed (HTTP {}): {}", response->status,
                   peer_text(replace_all(message, key_, "***")));
}

}  // namespace mavlix::backend
