/*
 * Signs operators in or up at the identity service and asks it to start password resets. `connect`
 * first gets the service's key from the backend, and the client then puts that key into each
 * request's address. Sign-in and sign-up share `authenticate`, which, like the password reset,
 * goes through `request`. Each caller hands down the function that turns the service's error codes
 * into its own wording.
 */
#include "backend/identity.h"

#include "backend/account.h"
#include "base/encoding.h"
#include "base/text.h"
#include "net/base_url.h"
#include "net/http_client.h"

namespace mavlix::backend {
namespace {

constexpr auto request_limit = 20s;
constexpr std::uint64_t largest_answer = 64 << 10;  // an account's ids and tokens, or a refusal
constexpr auto unreachable_text = "Could not reach the server. Check your internet connection and try again.";

// Takes what stands before the first colon, so "WEAK_PASSWORD : Password should be..." gives
// "WEAK_PASSWORD". Without a colon `find` gives npos, and the whole text is the code.
std::string_view code_of(std::string_view error) { return trim(error.substr(0, error.find(':'))); }

/// The errors that mean the same at sign-in and at sign-up.
std::optional<std::string_view> map_common_error(std::string_view code) {
    if (code == "EMAIL_EXISTS")
        return "Could not create an account with those details. If you already have an account, use Sign in instead.";
    if (code == "TOO_MANY_ATTEMPTS_TRY_LATER") return "Too many attempts. Wait a few minutes before trying again.";
    if (code == "INVALID_EMAIL") return "That email address does not look right. Check it and try again.";
    if (code == "WEAK_PASSWORD") return "Choose a longer password - at least 6 characters.";
    // No match is left to the caller, because the fallback sentence differs between sign-in and
    // sign-up.
    return std::nullopt;
}

}  // namespace

// Codes without a sentence of their own share the last one, which does not tell whether the email
// or the password was wrong.
std::string_view map_sign_in_error(std::string_view error) {
    const auto code = code_of(error);
    if (code == "USER_DISABLED") return "This account has been disabled. Please contact MAV-LIX support.";
    return map_common_error(code).value_or("Email or password is incorrect. Check them and try again.");
}

std::string_view map_sign_up_error(std::string_view error) {
    return map_common_error(code_of(error)).value_or(sign_up_failure_text);
}

Task<Result<IdentityClient>> IdentityClient::connect(const ApiClient& api, std::string base_url, bool production) {
    auto key = co_await fetch_identity_api_key(api, production);
    // The backend's own reason is dropped here in favour of a sentence that the operator can act
    // on.
    if (!key) co_return fail(unreachable_text);
    co_return IdentityClient{base_url, std::move(*key)};
}

IdentityClient::IdentityClient(std::string_view base_url, std::string key)
    : base_url_{net::without_trailing_slash(base_url)}, key_{std::move(key)} {}

// `authenticate` reads the email again after the answer has come, so the caller's text must
// outlive the task.
Task<Result<Identity>> IdentityClient::sign_in(std::string_view email, std::string_view password) const {
    return authenticate("signInWithPassword", email, password, map_sign_in_error);
}

Task<Result<Identity>> IdentityClient::sign_up(std::string_view email, std::string_view password) const {
    return authenticate("signUp", email, password, map_sign_up_error);
}

Task<Result<>> IdentityClient::send_password_reset(std::string_view email) const {
    Json body{{"requestType", "PASSWORD_RESET"}, {"email", email}};
    const auto answer = co_await request("sendOobCode", std::move(body), map_sign_in_error);
    if (!answer) co_return fail(answer.error());
    // Success is all that the caller learns; the answer's body is not passed on.
    co_return Result<>{};
}

Task<Result<Identity>> IdentityClient::authenticate(std::string_view operation, std::string_view email,
                                                    std::string_view password, Explain explain) const {
    Json body{{"email", email}, {"password", password}, {"returnSecureToken", true}};
    const auto answer = co_await request(operation, std::move(body), explain);
    if (!answer) co_return fail(answer.error());
    // A gateway's page is no word on the password, and a new account without its id would be filed as nobody's.
    auto local_id = json_field_text(*answer, "localId");
    if (local_id.empty()) co_return fail(unreachable_text);
    // The service's spelling of the email wins, and the typed one stands in when the answer has
    // none.
    co_return Identity{json_string(json_field(*answer, "email")).value_or(std::string{email}), std::move(local_id)};
}

// For "signUp" the address ends in "/accounts:signUp?key=" and the key. The constructor has cut a
// trailing slash from the base, so none is doubled, and the key is encoded so that it cannot break
// up the query.
net::HttpRequest IdentityClient::request_for(std::string_view operation, const Json& body) const {
    return {.method = "POST",
            .url = fmt::format("{}/accounts:{}?key={}", base_url_, operation, percent_encode(key_)),
            .body = net::json_body(body),
            .limits = {.total = request_limit, .response_bytes = largest_answer}};
}

Task<Result<Json>> IdentityClient::request(std::string_view operation, Json body, Explain explain) const {
    const auto response = co_await net::fetch(request_for(operation, body));
    if (!response) co_return fail(unreachable_text);
    // Parsed before the status is looked at, since a refusal explains itself in its body too. A
    // body that does not parse becomes null, which `authenticate` then turns away for its missing
    // "localId".
    Json answer = (co_await net::parse_json_body(response->body)).value_or(Json());
    if (response->ok()) co_return answer;
    co_return fail(std::string{explain(json_field_text(json_field(answer, "error"), "message"))});
}

}  // namespace mavlix::backend
