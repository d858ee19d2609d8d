/*
 * Builds requests that carry the backend's key, and turns the responses into JSON or an error
 * text. Changes go through `call`, look-ups through `get`; both end in `call_and_unwrap`, which
 * judges the status, parses the body and takes off its envelope. Small wrappers then drop the
 * status from an error or turn a 404 into null. Pictures take a path of their own, `download`,
 * which parses nothing.
 */
#include "backend/api_client.h"

#include "base/text.h"
#include "net/base_url.h"
#include "net/http_client.h"

namespace mavlix::backend {
namespace {

constexpr auto connect_limit = 15s;
constexpr auto multipart_limit = 60s;
constexpr int not_found = 404;

/// What the backend says went wrong, made safe for one line of the log.
std::string message_of(const Json& answer) {
    // The first of these that holds text wins: with an object under "message" and "no court" under
    // "error", the result is "no court".
    for (const auto* key : {"message", "details", "error"})
        if (const auto message = json_string(json_field(answer, key))) return peer_text(*message);
    // The whole answer may also be a bare JSON string.
    return peer_text(json_string(answer).value_or(""));
}

/// A change is judged by its status alone; a look-up is made for its body, which may be a list.
enum class Purpose { Change, LookUp };

// The parameters are values, so the coroutine's frame keeps them after the caller's own are gone.
Task<ApiResult> call_and_unwrap(net::HttpRequest request, std::string label, Purpose purpose) {
    const auto response = co_await net::fetch(std::move(request));
    if (!response) co_return std::unexpected{ApiError{{}, fmt::format("{}: {}", label, response.error().message)}};
    const auto refusal = [&](std::string_view message) {
        return std::unexpected{
            ApiError{response->status, fmt::format("{}: {} (HTTP {})", label, message, response->status)}};
    };

    auto parsed = co_await net::parse_json_body(response->body);
    // A blank body is not unreadable: it counts as null, even for a look-up.
    const bool unreadable = !parsed && !trim(response->body).empty();
    Json answer = std::move(parsed).value_or(Json());
    // Judged before the form of the body, so a look-up that meets a 502 with an HTML page reports
    // HTTP 502 and not bad JSON.
    if (!response->ok()) co_return refusal(message_of(answer));
    // A portal's or a proxy's page must not pass for null, which says that there is no such record.
    if (purpose == Purpose::LookUp && unreadable) co_return refusal("the answer is not JSON");

    if (answer.contains("result")) co_return std::move(answer["result"]);
    // A look-up answered by {"results": [1, 2]} gives [1, 2]; a change gives that object whole.
    if (purpose == Purpose::LookUp && answer.contains("results")) co_return std::move(answer["results"]);
    co_return answer;
}

// Not a coroutine: `client` and `path` are used up before it returns, and the task holds no
// reference to either.
Task<ApiResult> get(const ApiClient& client, std::string_view path, AnswerSize answer) {
    auto request = client.request("GET", path, answer);
    request.follow_redirects = true;
    return call_and_unwrap(std::move(request), fmt::format("GET {}", path), Purpose::LookUp);
}

Task<Result<Json>> with_error_text(Task<ApiResult> pending) {
    auto outcome = co_await std::move(pending);
    if (!outcome) co_return fail(outcome.error().text);
    co_return std::move(*outcome);
}

// A call that got no answer has no status, so it stays a failure and is not mistaken for a missing
// record.
Task<ApiResult> with_null_when_unknown(Task<ApiResult> pending) {
    auto outcome = co_await std::move(pending);
    if (!outcome && outcome.error().status == not_found) co_return Json();
    co_return outcome;
}

// Three outcomes: a body, nothing for a 404, and an error for everything else.
Task<Result<std::optional<std::string>>> download(net::HttpRequest request, std::string path) {
    request.follow_redirects = true;
    auto response = co_await net::fetch(std::move(request));
    if (!response) co_return fail(response.error().message);
    if (response->status == not_found) co_return std::nullopt;
    if (!response->ok()) co_return fail("GET {} (HTTP {})", path, response->status);
    co_return std::move(response->body);
}

}  // namespace

// Each path brings its own '/', so an address that kept its last one would give "//".
ApiClient::ApiClient(std::string_view base_url, std::string api_key)
    : base_url_{net::without_trailing_slash(base_url)}, api_key_{std::move(api_key)} {}

net::HttpRequest ApiClient::request(std::string method, std::string_view path, AnswerSize answer,
                                    Duration limit) const {
    // The value of `answer` is itself the limit in bytes: `Record` allows 262,144.
    return {.method = std::move(method),
            .url = fmt::format("{}{}", base_url_, path),
            .headers = {{api_key_header, api_key_}},
            .limits = {.connect = connect_limit, .total = limit, .response_bytes = std::to_underlying(answer)}};
}

Task<Result<Json>> ApiClient::send_json(std::string method, std::string_view path, std::string label, const Json& body,
                                        Duration limit) const {
    auto with_body = request(std::move(method), path, AnswerSize::Outcome, limit);
    with_body.body = net::json_body(body);
    return with_error_text(call(std::move(with_body), std::move(label)));
}

Task<Result<Json>> ApiClient::send_multipart(std::string method, std::string_view path, std::string label,
                                             net::MultipartBody form) const {
    auto with_form = request(std::move(method), path, AnswerSize::Outcome, multipart_limit);
    with_form.body = std::move(form);
    return with_error_text(call(std::move(with_form), std::move(label)));
}

Task<Result<Json>> ApiClient::send_delete(std::string_view path, std::string label) const {
    return with_error_text(call(request("DELETE", path, AnswerSize::Outcome), std::move(label)));
}

Task<Result<Json>> ApiClient::get_result(std::string_view path, AnswerSize answer) const {
    return with_error_text(get(*this, path, answer));
}

Task<Result<Json>> ApiClient::find_result(std::string_view path, AnswerSize answer) const {
    // The 404 must be handled on the inside, since `with_error_text` keeps only the text of an
    // error.
    return with_error_text(with_null_when_unknown(get(*this, path, answer)));
}

Task<Result<std::optional<std::string>>> ApiClient::get_bytes(std::string_view path) const {
    // The path is copied because `download` still needs it for its error text after waiting.
    return download(request("GET", path, AnswerSize::Picture), std::string{path});
}

Task<ApiResult> call(net::HttpRequest request, std::string label) {
    return call_and_unwrap(std::move(request), std::move(label), Purpose::Change);
}

}  // namespace mavlix::backend
