#include "backend/account.h"

#include "base/encoding.h"

namespace mavlix::backend {
namespace {

/// The answer is the record itself, or a list that begins with it.
Task<Result<Json>> find_by_email(const ApiClient& api, std::string_view collection, std::string_view email) {
    const auto path = fmt::format("/{}/email/{}", collection, percent_encode(email));
    auto found = co_await api.find_result(path);
    if (found && found->is_array()) *found = found->empty() ? Json() : Json(found->front());
    if (found && !found->is_null() && !found->is_object()) co_return fail("GET {}: the answer is not a record", path);
    co_return found;
}

/// A proxy's or a maintenance page's JSON must not pass for an account that lost its approval: that wipes the settings.
bool is_user_record(const Json& answer) {
    return answer.contains("_id") || answer.contains("email") || answer.contains("signed");
}

}  // namespace

Task<Result<Json>> fetch_user_by_email(const ApiClient& api, std::string_view email) {
    auto user = co_await find_by_email(api, "users", email);
    if (user && !user->is_null() && !is_user_record(*user))
        co_return fail("The server's answer is not a user's record");
    co_return user;
}

Task<Result<Json>> fetch_club_by_email(const ApiClient& api, std::string_view email) {
    return find_by_email(api, "clubs", email);
}

Task<Result<Json>> create_user(const ApiClient& api, std::string_view email, std::string_view uid,
                               std::uint32_t courts) {
    const Json user{{"email", email},   {"photoURL", nullptr}, {"uid", uid},
                    {"courts", courts}, {"subscribed", false}, {"signed", false}};
    return api.send_json("POST", "/users/", "Could not create the account", user);
}

Task<Result<std::string>> fetch_identity_api_key(const ApiClient& api, bool production) {
    const auto settings =
        co_await api.get_result(fmt::format("/settings/firebase/{}", production ? "production" : "development"));
    if (!settings) co_return fail(settings.error());
    auto key = json_field_text(*settings, "apiKey");
    if (key.empty()) co_return fail("the backend has no identity key");
    co_return key;
}

}  // namespace mavlix::backend
