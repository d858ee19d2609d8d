/*
 * Sends authorised calls to the YouTube Data API and turns each reply into JSON or into one line
 * of error text. A call first obtains a bearer token, then builds its request around it, fetches,
 * and reads the body. The token comes from the cache while it lasts, and otherwise from a refresh
 * at the token address. The cache is the only state that changes between calls, and it is written
 * only after a refresh has succeeded, so a failed one leaves the next call to ask again.
 */
#include "youtube/client.h"

#include "base/text.h"
#include "net/base_url.h"
#include "net/http_client.h"

#include <algorithm>

namespace mavlix::youtube {
namespace {

// The largest answer is a page of 50 playlists.
constexpr net::HttpLimits limits{.connect = 30s, .total = 30s, .response_bytes = 1 << 20};
constexpr std::string_view api_root = "/youtube/v3";

/// Given up a minute early, so that no call starts with a token about to lapse.
Duration token_lifetime(const Json& answer) {
    constexpr std::uint64_t usual_s = 3600, margin_s = 60, longest_s = 365 * 24 * 3600;
    const auto granted_s = json_unsigned(json_field(answer, "expires_in")).value_or(usual_s);
    // Clamping comes before the subtraction because the numbers are unsigned: a grant of 10 s
    // becomes 60 and then 0, so the token counts as lapsed at once, where 10 - 60 would wrap to a
    // huge lifetime. The usual 3600 s gives 3540, and the upper bound keeps an absurd grant from
    // overflowing the time it is added to.
    return std::chrono::seconds{std::clamp(granted_s, margin_s, longest_s) - margin_s};
}

// The reason of the first listed error is preferred; the message stands in when the list is empty
// or that reason is not a string.
std::string read_api_error(const Json& answer) {
    const auto& error = json_field(answer, "error");
    const auto errors = json_array_or_empty(json_field(error, "errors"));
    const auto reason = errors.empty() ? std::nullopt : json_string(json_field(errors.front(), "reason"));
    return peer_text(reason.value_or(json_field_text(error, "message")));
}

}  // namespace

YouTubeClient::YouTubeClient(OAuthCredentials credentials, std::string_view base_url, std::string token_url)
    : credentials_{std::move(credentials)},
      base_url_{net::without_trailing_slash(base_url)},
      token_url_{std::move(token_url)} {}

Task<Result<Json>> YouTubeClient::send(std::string method, std::string path, std::string op, Json body) {
    const auto bearer = co_await token();
    if (!bearer) co_return fail(bearer.error());

    auto call = request(std::move(method), path, *bearer);
    if (!body.is_null()) call.body = net::json_body(body);
    const auto response = co_await net::fetch(std::move(call));
    if (!response) co_return fail("YouTube {} failed: {}", op, response.error().message);

    // A body that is not JSON becomes null instead of an error, so a call answered with nothing
    // still succeeds, and a failed one still reports its HTTP status below.
    Json answer = (co_await net::parse_json_body(response->body)).value_or(Json());
    if (!response->ok())
        co_return fail("YouTube {} failed (HTTP {}): {}", op, response->status, read_api_error(answer));
    co_return answer;
}

net::HttpRequest YouTubeClient::request(std::string method, std::string_view path, std::string_view bearer) const {
    return {.method = std::move(method),
            .url = fmt::format("{}{}{}", base_url_, api_root, path),
            .headers = {{"Authorization", fmt::format("Bearer {}", bearer)}},
            .limits = limits};
}

// The grant is sent as a form to the whole of token_url_, not to a path under api_root, and it
// carries no bearer.
net::HttpRequest YouTubeClient::token_request() const {
    const net::Fields grant{{"client_id", credentials_.client_id},
                            {"client_secret", credentials_.client_secret},
                            {"refresh_token", credentials_.refresh_token},
                            {"grant_type", "refresh_token"}};
    return {.method = "POST", .url = token_url_, .body = net::form_body(grant), .limits = limits};
}

Task<Result<std::string>> YouTubeClient::token() {
    // With no refresh token there is nothing to renew with, so the access token is used as it was
    // given, whatever its age.
    if (credentials_.refresh_token.empty()) co_return credentials_.access_token;
    if (token_cache_ && monotonic_now() < token_cache_->expires_at) co_return token_cache_->access_token;

    const auto response = co_await net::fetch(token_request());
    if (!response) co_return fail("YouTube token refresh failed: {}", response.error().message);

    const Json answer = (co_await net::parse_json_body(response->body)).value_or(Json());
    const auto fresh = json_string(json_field(answer, "access_token"));
    // Success is judged by the presence of an access token, not by the HTTP status, which is only
    // quoted in the error.
    if (!fresh)
        co_return fail("YouTube token refresh failed (HTTP {}): {}", response->status,
                       peer_text(json_field_text(answer, "error")));
    token_cache_ = CachedToken{*fresh, monotonic_now() + token_lifetime(answer)};
    co_return *fresh;
}

}  // namespace mavlix::youtube
