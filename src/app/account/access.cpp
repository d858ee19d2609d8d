/*
 * Decides whether an account may use the service, and copies what the backend holds about it into
 * the settings store. There are two ways in. After an accepted password, load_signed_in_account
 * makes all its checks before its first write. At launch, check_account_at_launch judges the
 * stored account again under a time limit, and falls back on what is stored when the backend fails
 * or is late. Either way the club's records are refreshed before its shared settings are synced.
 */
#include "app/account/access.h"

#include "app/account/club_cache.h"
#include "app/account/settings_sync.h"
#include "backend/account.h"
#include "core/record_id.h"

namespace mavlix::app {
namespace {

// A backend that takes the connection and never answers would otherwise hold back every court from recording. Each
// has a limit of its own, so that a club with many pictures on a slow line still gets its settings.
constexpr auto launch_check_limit = 10s;
constexpr auto launch_sync_limit = 5s;

// Both flags must equal true: a user with "signed" true and "subscribed" false is refused.
Result<> check_user(const Json& user) {
    if (json_field(user, "signed") == true && json_field(user, "subscribed") == true) return {};
    return fail("Your account is pending manual activation. Please contact MAV-LIX support. You have been signed out.");
}

// The test runs the other way round from check_user: only an "inactive" that equals true refuses.
// The null club that check_stored_account passes on after a failed look-up therefore gets through.
Result<> check_club(const Json& club) {
    if (json_field(club, "inactive") != true) return {};
    return fail(
        "Your club has been deactivated and you cannot use the service. Please contact MAV-LIX support. "
        "You have been signed out.");
}

Task<Result<Json>> fetch_approved_user(const backend::ApiClient& api, std::string_view email) {
    auto user = co_await backend::fetch_user_by_email(api, email);
    if (!user) co_return user;
    // Tested before check_user, which would refuse a null record too, but with the wrong
    // explanation.
    if (user->is_null()) co_return fail("This account has no MAV-LIX record yet. Please contact MAV-LIX support.");
    if (const auto approved = check_user(*user); !approved) co_return fail(approved.error());
    co_return user;
}

/// Null for none. A failed look-up must not pass for that: the operator would go on to found a second club.
Task<Result<Json>> fetch_active_club(const backend::ApiClient& api, std::string_view email) {
    auto club = co_await backend::fetch_club_by_email(api, email);
    if (!club || club->is_null()) co_return club;
    if (const auto active = check_club(*club); !active) co_return fail(active.error());
    // The id goes on into the logo's file path and into further backend calls, so it is checked
    // before anything is stored.
    if (const auto id = json_field_text(*club, "_id"); !core::is_valid_record_id(id))
        co_return fail("The server returned an unusable club id {}", debug_quoted(id));
    co_return club;
}

// Fails only for a refusal. No stored email, or a look-up that failed, counts as success.
Task<Result<>> check_stored_account(BackendContext context) {
    const auto& [api, settings, log] = context;
    const auto email = json_string(json_field(settings.user(), "email"));
    if (!email) co_return Result<>{};

    auto user = co_await backend::fetch_user_by_email(api, *email);
    if (!user) log.warn("Launch access check: user lookup failed, keeping the stored one: {}", user.error());
    // The fresh record is stored before it is judged, since check_user reads it back from the
    // store. After a failed or empty look-up the same line judges the earlier record instead.
    if (user && !user->is_null()) std::ignore = settings.set(store::keys::user, std::move(*user));
    if (auto approved = check_user(settings.user()); !approved) co_return approved;

    // A failed look-up keeps the stored club, and says nothing: the station runs on as it did.
    Json club = (co_await backend::fetch_club_by_email(api, *email)).value_or(Json());
    if (auto active = check_club(club); !active) co_return active;
    // Only the club that the store already names is refreshed. A null club has no matching id and
    // is skipped here.
    if (const auto id = settings.club_id(); id && json_field(club, "_id") == *id)
        co_await refresh_club_data(context, std::move(club));
    co_return Result<>{};
}

}  // namespace

Task<Result<>> load_signed_in_account(BackendContext context, std::string email) {
    const auto& [api, settings, log] = context;
    auto user = co_await fetch_approved_user(api, email);
    if (!user) co_return fail(user.error());
    auto club = co_await fetch_active_club(api, email);
    if (!club) co_return fail(club.error());

    const auto club_id = json_string(json_field(*club, "_id"));
    // Must come before the new user is stored, or it would wipe that too. An operator of the club
    // already stored keeps the station's settings; one whose club differs, or who finds no club
    // stored, starts from a cleared store.
    if (club_id && club_id != settings.club_id()) std::ignore = settings.forget_all_but_view_keys();
    std::ignore = settings.set(store::keys::user, std::move(*user));
    if (!club_id) {
        log.info("Signed in as {}; no club yet", escape_controls(email));
        co_return Result<>{};
    }
    co_await refresh_club_data(context, std::move(*club));
    log.info("Signed in as {} (club {})", escape_controls(email), *club_id);
    co_await sync_settings(context, *club_id);
    co_return Result<>{};
}

Task<> check_account_at_launch(BackendContext context, std::optional<std::string>& refusal) {
    const auto& [api, settings, log] = context;
    // The verdict has two layers: the outer one is empty when time ran out, the inner one fails
    // when the account is refused. Only the second signs out.
    const auto verdict = co_await with_timeout(launch_check_limit, check_stored_account(context));
    if (!verdict)
        log.warn("Launch access check: not done after {} s; going on with what is stored", launch_check_limit.count());
    if (verdict && !*verdict) {
        refusal = verdict->error();
        log.warn("Signed out at launch: {}", *refusal);
        std::ignore = settings.forget_all_but_view_keys();
    }

    // The id is read only now, after a possible sign-out has cleared the store.
    if (const auto id = settings.club_id();
        id && !co_await with_timeout(launch_sync_limit, sync_settings(context, *id)))
        log.warn("syncSettingsFromDB: not done after {} s; going on with what is stored", launch_sync_limit.count());
    std::ignore = check_saved(settings, log);
}

}  // namespace mavlix::app
