/*
 * Keeps the sign-in and sign-up form in the app as it is typed, and turns submitting, a forgotten
 * password and a confirmed sign-out into commands for the link.
 */
#include "ui/model/handlers.h"

#include <utility>

namespace mavlix::ui {
namespace {

void submit_auth(App& app) {
    if (!app.can_submit_auth()) return;
    app.link.ui_state.mark_auth_busy();
    // The snapshot is only as new as the last tick, so it is marked too; otherwise a second submit
    // before the next tick would pass can_submit_auth.
    app.snapshot.auth_busy = true;
    app.show_password = false;

    // Empties the field, so the password does not stay in the form after it is sent.
    auto password = std::exchange(app.signin_password, {});
    if (app.register_mode)
        app.send_command(link::SignUp{app.signin_email, std::move(password), *parse_courts_count(app.signup_courts)});
    else
        app.send_command(link::SignIn{app.signin_email, std::move(password)});
}

void answer_sign_out(App& app, bool confirmed) {
    app.confirm_sign_out = false;
    if (!confirmed) return;
    app.tab = Tab::Streams;
    app.send_command(link::SignOut{});
}

}  // namespace

Effect handle(App& app, const AccountMessage& message, Instant) {
    return dispatch(
        message,  //
        [&](const SignInEmailEdited& edit) { app.signin_email = edit.text; },
        [&](const SignInPasswordEdited& edit) { app.signin_password = edit.text; },
        [&](const SignUpCourtsEdited& edit) { app.signup_courts = edit.text; },
        [&](PasswordVisibilityToggled) { app.show_password = !app.show_password; },
        [&](AuthModeToggled) {
            app.register_mode = !app.register_mode;
            // A message about signing in would make no sense above the sign-up form, and the
            // reverse.
            app.link.ui_state.set_auth_message({});
        },
        [&](AuthSubmitted) { submit_auth(app); },
        [&](ForgotPasswordPressed) { app.send_command(link::ForgotPassword{app.signin_email}); },
        [&](SignOutPressed) { app.confirm_sign_out = true; },
        [&](SignOutAnswered answer) { answer_sign_out(app, answer.confirmed); });
}

}  // namespace mavlix::ui
