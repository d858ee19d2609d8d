/*
 * Carries out the window's account commands: signing in, signing up, resetting a password and
 * signing out. Signing in and signing up share one path: identify proves who the operator is,
 * admit lets load_signed_in_account check and store the account, and sign_in_or_up then either
 * clears the store and shows the refusal, or updates the window and restarts the streams.
 */
#include "backend/account.h"

#include "app/account/access.h"
#include "app/commands/handlers.h"
#include "app/commands/stored_view.h"
#include "app/dashboard/notifier.h"
#include "app/live/stream_control.h"
#include "app/streams/streams.h"
#include "backend/identity.h"
#include "base/text.h"

namespace mavlix::app::commands {
namespace {

using backend::Identity;
using backend::IdentityClient;

// Dereferences the API client, so callers must have checked context.api first, as sign_in_or_up
// and reset_password do.
Task<Result<IdentityClient>> identity_client(const CommandContext& context) {
    return IdentityClient::connect(*context.api, context.config.identity_url, context.production);
}

// This overload and the next let the admit template pick the right step from the type of the
// command.
Task<Result<Identity>> identify(const CommandContext&, const IdentityClient& client, const link::SignIn& command) {
    return client.sign_in(trim(command.email), command.password);
}

Task<Result<Identity>> identify(const CommandContext& context, const IdentityClient& client,
                                const link::SignUp& command) {
    auto identity = co_await client.sign_up(trim(command.email), command.password);
    if (!identity) co_return identity;
    // The identity comes first because the backend's record is filed under its local id. The cause
    // of a failure goes to the log, and the operator gets a general text.
    const auto filed = co_await backend::create_user(*context.api, identity->email, identity->local_id, command.courts);
    if (!filed) {
        context.log.error("Email registration failed: {}", filed.error());
        co_return fail(backend::sign_up_failure_text);
    }
    context.log.info("New user registered.");
    co_return identity;
}

template <class SignInOrUp>
Task<Result<>> admit(const CommandContext& context, const SignInOrUp& command) {
    const auto client = co_await identity_client(context);
    if (!client) co_return fail(client.error());
    const auto identity = co_await identify(context, *client, command);
    if (!identity) co_return fail(identity.error());
    // Uses the address that the identity service gave back, not the typed one. A new sign-up meets
    // the same approval test as a sign-in, so it gets in only if its backend record already has
    // both flags.
    co_return co_await load_signed_in_account(context.backend(), identity->email);
}

void report_sign_in_refused(const CommandContext& context, std::string reason) {
    context.log.warn("Sign-in refused: {}", reason);
    context.ui.set_sign_in_refused(std::move(reason));
}

template <class SignInOrUp>
Task<> sign_in_or_up(const CommandContext& context, const SignInOrUp& command) {
    if (!context.api) co_return report_sign_in_refused(context, "This build has no API key, so it cannot sign in.");
    // Lives until the coroutine ends, so the restart of the streams is covered too.
    const auto busy = context.ui.hold_auth_busy();
    context.ui.set_auth_message("");

    if (const auto admitted = co_await admit(context, command); !admitted) {
        // A refused load stores nothing itself, but an earlier account may still be in the store;
        // it goes as well. The result of check_saved is dropped because the check logs a failure
        // on its own.
        std::ignore = context.settings.forget_all_but_view_keys();
        std::ignore = check_saved(context.settings, context.log);
        co_return report_sign_in_refused(context, admitted.error());
    }
    co_await context.reconfigure_notifier();
    // Has to follow admit, since the window's state is taken from the store that admit has just
    // filled.
    sync_ui_from_store(context.settings, context.config, context.ui);
    context.ui.set_signed_in(json_field_text(context.settings.club_details(), "name"), command.email);
    context.confirm_saved();
    co_await context.streams.restart_streams();
}

/// Gives what to tell the operator.
Task<std::string> reset_password(const CommandContext& context, std::string_view email) {
    if (email.empty()) co_return "Please enter your email address above first.";
    if (!context.api) co_return "This build has no API key, so it cannot reach the account service.";
    const auto client = co_await identity_client(context);
    if (!client) co_return client.error();
    const auto sent = co_await client->send_password_reset(email);
    co_return sent ? "Password reset email sent! Check your inbox." : "Error sending reset email: " + sent.error();
}

}  // namespace

// The window marks itself busy and waits for a snapshot, so one must go out even when the outcome repeats the last.

Task<> handle(const CommandContext& context, const link::SignIn& command) {
    co_await sign_in_or_up(context, command);
    context.ui.request_resend();
}

Task<> handle(const CommandContext& context, const link::SignUp& command) {
    co_await sign_in_or_up(context, command);
    context.ui.request_resend();
}

Task<> handle(const CommandContext& context, const link::ForgotPassword& command) {
    context.ui.set_auth_message(co_await reset_password(context, trim(command.email)));
    context.ui.request_resend();
}

Task<> handle(const CommandContext& context, const link::SignOut&) {
    // The live side is told the reason before the streams stop, and the notifier's session is
    // ended before the account is cleared from the store.
    context.live.broadcast(core::LiveStopReason::SignOut);
    co_await context.streams.stop_streams();
    context.notifier.take_and_stop_session();
    std::ignore = context.settings.forget_all_but_view_keys();
    const auto saved = check_saved(context.settings, context.log);
    context.log.info("Signed out");

    context.ui.reset_account_state();
    // Set after the reset, so that the reset cannot take the message away again.
    if (!saved) context.ui.set_auth_message(saved.error());
    context.ui.request_resend();
}

}  // namespace mavlix::app::commands
