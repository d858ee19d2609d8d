/*
 * Runs the window's life: ticks, tab changes, showing, closing and quitting. Most handlers change
 * the app and answer with an effect for the caller to carry out. Within a tick the order decides,
 * since the first step that yields an effect ends it.
 */
#include "ui/model/handlers.h"

namespace mavlix::ui {
namespace {

Effect close_window(App& app) {
    if (app.close_policy.exit_on_close) return Exit{};
    // A hidden window needs no previews, so their images are let go while the app lives on.
    app.preview_images = {};
    app.window_open = false;
    return CloseWindow{};
}

Effect on_tick(App& app, Instant now) {
    ui_tick(app, now);
    if (app.snapshot.service_stopped) return Exit{};
    if (app.snapshot.show_requested) {
        // Cleared at once, or the next tick would find the same request and raise the window
        // again.
        app.link.ui_state.clear_show_request();
        app.send_command(link::Shown{});
        app.window_open = true;
        return ShowWindow{};
    }
    if (!app.window_open) return {};
    if (auto prompt = install_notice(app)) return std::move(*prompt);

    auto& close_after = app.close_policy.close_after;
    if (!close_after || now - app.started < *close_after) return {};
    // Closes once only: a window shown again later would otherwise be past the limit and close on
    // its next tick.
    close_after.reset();
    return close_window(app);
}

void select_tab(App& app, Tab tab, Instant now) {
    app.tab = tab;
    // Ticks first, so that the editor is loaded from the newest snapshot.
    ui_tick(app, now);
    reload_editor(app, tab);
    if (tab == Tab::Cameras) app.send_command(link::Discover{});
}

}  // namespace

Effect handle(App& app, const WindowMessage& message, Instant now) {
    return dispatch(
        message,  //
        [&](Tick) { return on_tick(app, now); }, [&](TabSelected selected) { select_tab(app, selected.tab, now); },
        [&](CloseRequested) { return close_window(app); },
        [&](const SystemInfoReceived& info) { app.send_command(link::WindowInfo{info.backend, info.adapter}); },
        [&](const MovePromptAnswered& prompt) {
            app.send_command(link::MoveQuestion{link::Answered{prompt.answer}});
            if (prompt.answer == PromptMoveToApplications::accept) app.send_command(link::MoveToApplications{});
        },
        [&](QuitPressed) {
            app.send_command(link::Quit{});
            return Exit{};
        });
}

}  // namespace mavlix::ui
