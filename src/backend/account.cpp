#include "backend/account.h"

#include "base/encoding.h"

namespace mavlix::backend {
namespace {

/// The answer is the record itself, or a list that begins with it.
Task<Result<Json>> find_by_email(const ApiClient& api, std::string_view collection, std::string_view email) {
    const auto path = fmt::format("/{}/email/{}", collection, percent_encode(email));
    auto found = co_await api.find_result(path, AnswerSize::Record);
    if (found && found->is_array()) *found = found->empty() ? Json() : Json(found->front());
    if (found && !found->is_null() && !found->is_object()) co_return fail("GET {}: the answer is not a record", path);
    co_return found;
}

bool is_text(const Json& value) { return value.is_string(); }
bool is_flag(const Json& value) { return value.is_boolean(); }

/// Whether the member is missing, null, or fits.
bool is_none_or(const Json& record, std::string_view key, bool (*fits)(const Json&)) {
    const auto& member = json_field(record, key);
    return member.is_null() || fits(member);
}

/// A proxy's or a maintenance page's JSON must not pass for an account that lost its approval: that wipes the settings.
/// Nor may a record whose approval is not in the form that the station reads.
bool is_user_record(const Json& answer) {
    return (answer.contains("_id") || answer.contains("email") || answer.contains("signed")) &&
           is_none_or(answer, "email", is_text) && is_none_or(answer, "signed", is_flag) &&
           is_none_or(answer, "subscribed", is_flag);
}

/// A club is refused by "inactive", and known by "_id".
bool is_club_record(const Json& answer) {
    return is_none_or(answer, "inactive", is_flag) && is_none_or(answer, "_id", is_text);
}

}  // namespace

Task<Result<Json>> fetch_user_by_email(const ApiClient& api, std::string_view email) {
    auto user = co_await find_by_email(api, "users", email);
    if (user && !user->is_null() && !is_user_record(*user))
        co_return fail("The server's answer is not a user's record");
    co_return user;
}

Task<Result<Json>> fetch_club_by_email(const ApiClient& api, std::string_view email) {
    auto club = co_await find_by_email(api, "clubs", email);
    if (club && !club->is_null() && !is_club_record(*club))
        co_return fail("The server's answer is not a club's record");
    co_return club;
}

Task<Result<Json>> create_user(const ApiClient& api, std::string_view email, std::string_view uid,
                               std::uint32_t courts) {
    const Json user{{"email", email},   {"photoURL", nullptr}, {"uid", uid},
                    {"courts", courts}, {"subscribed", false}, {"signed", false}};
    return api.send_json("POST", "/users/", "Could not create the account", user);
}

Task<Result<std::string>> fetch_identity_api_key(const ApiClient& api, bool production) {
    const auto settings = co_await api.get_result(
        fmt::format("/settings/firebase/{}", production ? "production" : "development"), AnswerSize::Record);
    if (!settings) co_return fail(settings.error());
    auto key = json_field_text(*settings, "apiKey");
    if (key.empty()) co_return fail("the backend has no identity key");
    co_return key;
}

}  // namespace mavlix::backend
