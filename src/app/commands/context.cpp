/*
 * Turns the outcome of checks and saves into toasts, and brings the window and the notifier in
 * line with the stored club. A failed `Result` becomes an error toast and a bool, so that a
 * handler can stop without an error path of its own.
 */
#include "app/commands/context.h"

#include "app/commands/stored_view.h"
#include "app/dashboard/notifier.h"
#include "app/streams/streams.h"

namespace mavlix::app {

bool CommandContext::confirm_saved() const {
    const auto saved = check_saved(settings, log);
    if (!saved) show_error(saved.error());
    return saved.has_value();
}

bool CommandContext::refuses(const Result<>& checked) const {
    if (!checked) show_error(checked.error());
    return !checked;
}

void CommandContext::show_success(std::string text) const {
    if (confirm_saved()) ui.show_toast(std::move(text), link::ToastKind::Success);
}

Task<> CommandContext::publish_club_data() const {
    sync_ui_from_store(settings, config, ui);
    co_await streams.refresh_clip_config();
}

Task<> CommandContext::reconfigure_notifier() const {
    // The old session has to go first: `configure` returns at once while there is an agent, and
    // the notifier would stay with the former club.
    notifier.take_and_stop_session();
    co_await notifier.configure(settings);
    show_notifier_state(notifier, ui);
}

// A count equal to the bound passes: with a bound of 20, 20 entries pass and 21 fail.
Result<> check_count(std::size_t count, std::size_t bound, std::string_view what) {
    if (count <= bound) return {};
    return fail("The station keeps at most {} {}.", bound, what);
}

void show_notifier_state(const Notifier& notifier, link::UiState& ui) {
    ui.set_notifications(notifier.has_agent() ? "backend link on" : "logged only (no API key or club)");
}

}  // namespace mavlix::app
