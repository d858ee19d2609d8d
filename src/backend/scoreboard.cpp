/*
 * Starts and ends scoreboard sessions at the backend and downloads the overlay picture. The
 * session calls share `post`, which prefers the server's own words when it refuses. The picture is
 * fetched straight from its address, without `ApiClient`.
 */
#include "backend/scoreboard.h"

#include "base/text.h"
#include "core/scoreboard/session.h"
#include "net/http_client.h"

namespace mavlix::backend::scoreboard {
namespace {

constexpr Duration request_limit = 5s;
constexpr Duration overlay_limit = 8s;

// The count is printed as it stands, so the text relies on Duration counting milliseconds: the 5s
// limit reads "5000ms". Other transport errors keep their own message.
Failure no_answer(const net::HttpError& error, std::string_view what, Duration limit) {
    if (error.kind != net::HttpError::Kind::Timeout) return fail(error.message);
    return fail("{} request timed out after {}ms", what, limit.count());
}

// Path and body are held by value, so the task does not depend on the callers' temporaries.
Task<Result<Json>> post(const ApiClient& api, std::string path, std::string body) {
    auto request = api.request("POST", path, AnswerSize::Outcome, request_limit);
    request.body = net::TextBody{"application/json", std::move(body)};
    const auto response = co_await net::fetch(std::move(request));
    if (!response) co_return no_answer(response.error(), "Scoreboard", request_limit);

    Json answer = (co_await net::parse_json_body(response->body)).value_or(Json());
    if (response->ok()) co_return answer;
    // "message" is tried before "error", and an empty or missing one is passed over. With neither,
    // the status has to do, as in "Scoreboard request failed (502)".
    for (const auto* key : {"message", "error"})
        if (const auto text = json_field_text(answer, key); !text.empty()) co_return fail(peer_text(text));
    co_return fail("Scoreboard request failed ({})", response->status);
}

}  // namespace

Task<Result<Json>> create_session(const ApiClient& api, const Json& config) {
    const auto answer = co_await post(api, "/scoreboard/session", json_text(config));
    if (!answer) co_return answer;
    co_return json_field(*answer, "result");
}

Task<Result<>> end_session(const ApiClient& api, std::string_view session_id) {
    // Ending a session sends an empty body, and the answer counts only as success or failure.
    const auto answer = co_await post(api, core::scoreboard::session_path(session_id) + "/end", "");
    if (!answer) co_return fail(answer.error());
    co_return Result<>{};
}

Task<Result<std::string>> fetch_overlay_image(std::string url) {
    // The headers ask caches on the way for a fresh picture instead of a stored one.
    auto response = co_await net::fetch({.url = std::move(url),
                                         .headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}},
                                         .limits = {.total = overlay_limit},
                                         .follow_redirects = true});
    if (!response) co_return no_answer(response.error(), "Overlay image", overlay_limit);
    if (!response->ok()) co_return fail("Overlay image request failed ({})", response->status);
    // A successful status with no bytes is still a failure, so a caller that gets a value has
    // something to decode.
    if (response->body.empty()) co_return fail("Overlay image response was empty");
    co_return std::move(response->body);
}

}  // namespace mavlix::backend::scoreboard
