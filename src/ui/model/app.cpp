#include "ui/model/app.h"

#include "base/text.h"
#include "ui/model/handlers.h"

namespace mavlix::ui {

App::App(link::LinkShared& shared, ClosePolicy policy, WallTime now)
    : link{shared}, close_policy{policy}, started{now} {
    ui_tick(*this, now);
}

Effect App::update(const Message& message, WallTime now) {
    return std::visit([&](const auto& group) { return handle(*this, group, now); }, message);
}

bool App::can_submit_auth() const {
    return !snapshot.auth_busy && !trim(signin_email).empty() && !signin_password.empty() &&
           (!register_mode || parse_courts_count(signup_courts));
}

void App::send_command(link::Command command) const { link.commands.sender.try_send(std::move(command)); }

}  // namespace mavlix::ui
