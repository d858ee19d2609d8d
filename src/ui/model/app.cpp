/*
 * Routes each message to the handler of its group, and gives the handlers their shared checks and
 * their way to send commands.
 */
#include "ui/model/app.h"

#include "base/text.h"
#include "link/shared.h"
#include "ui/model/handlers.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix::ui {

App::App(link::LinkShared& shared, ClosePolicy policy, Instant now) : link{shared}, close_policy{policy}, started{now} {
    // Comes last, when the members are ready, so that the first screen already has a snapshot to
    // read.
    ui_tick(*this, now);
}

Effect App::update(const Message& message, Instant now) {
    return std::visit([&](const auto& group) { return handle(*this, group, now); }, message);
}

// An email of spaces alone counts as empty; a password is taken as typed.
bool App::can_submit_auth() const {
    return !snapshot.auth_busy && !trim(signin_email).empty() && !signin_password.empty() &&
           (!register_mode || parse_courts_count(signup_courts));
}

void App::send_command(link::Command command) const {
    const auto& sender = link.commands.sender;
    // Worked out before the command is moved from.
    const bool must_go = std::holds_alternative<link::Quit>(command) || std::holds_alternative<link::Shown>(command);
    if ((must_go ? sender.push(std::move(command)) : sender.try_send(std::move(command))) == SendStatus::Full)
        link.ui_state.show_toast("The station is busy; try again", link::ToastKind::Error);
}

bool App::refuses_partial(std::string_view list) const {
    if (std::ranges::find(snapshot.partial, list) == snapshot.partial.end()) return false;
    link.ui_state.show_toast(
        fmt::format("The station has more {} than it can show here, so this window cannot save them", list),
        link::ToastKind::Error);
    // True tells the caller to stop: the toast is already shown.
    return true;
}

}  // namespace mavlix::ui
