/*
 * Decides which screens show for the app's state and keeps the keyboard within them. Each screen
 * is registered as a layer with a predicate; `present` walks the layers, refreshes and shows those
 * whose predicate holds, and hides the others. Tab order and focus follow the uppermost open
 * dialog, and an attempt to close the window becomes a message.
 */
#include "ui/screens/main_window.h"

#include "ui/controls/preview_view.h"

#include <QCloseEvent>
#include <QScreen>

#include <algorithm>

namespace mavlix::ui {
namespace {

constexpr QSize preferred_size{1280, 820};
constexpr QSize smallest_size{880, 580};
constexpr QMargins title_bar_room{0, 40, 0, 0};

// Updating is tested first in the other two, so exactly one of these three holds for any app: an
// update hides the sign-in screen as well as everything that needs an account.
bool is_updating(const App& app) { return app.snapshot.updater.has_value(); }
bool is_signed_out(const App& app) { return !is_updating(app) && !app.snapshot.signed_in; }
bool is_signed_in(const App& app) { return !is_updating(app) && app.snapshot.signed_in; }

}  // namespace

MainWindow::MainWindow(Outbox send) : send_{std::move(send)} {
    auto* pages = stack({
        add_page(Tab::Streams, make_streams_page(send_)),
        add_page(Tab::Club, make_club_page(send_)),
        add_page(Tab::Courts, make_courts_page(send_)),
        add_page(Tab::Sponsors, make_sponsors_page(send_)),
        add_page(Tab::Cameras, make_cameras_page(send_)),
        add_page(Tab::StreamMaps, make_stream_maps_page(send_)),
        add_page(Tab::Settings, make_settings_page(send_)),
    });
    auto* frame = group(row(0, {add(make_sidebar(send_), is_signed_in), {pages, 1}}));
    go_live_dialog_ =
        add(make_go_live_dialog(send_), [](const App& app) { return is_signed_in(app) && app.go_live_form; });
    qr_dialog_ = add(make_qr_dialog(send_), [](const App& app) { return is_signed_in(app) && app.qr_dialog; });
    content_ =
        group(stack({frame, add(make_sign_in_screen(send_), is_signed_out), add(make_update_screen(), is_updating),
                     go_live_dialog_, qr_dialog_, add(make_toast_column(), is_signed_in)}));
    content_->setParent(this);  // not in a layout, through which a long text could resize the window

    setWindowTitle("Mav-Lix Ririzid");
    setMinimumSize(smallest_size);
    // The 40 pixels come off the available height, so a screen with 1366 by 768 free gives a
    // window of 1280 by 728.
    resize(preferred_size.boundedTo(screen()->availableSize().shrunkBy(title_bar_room)));
    setFocus();
    prepare_for_previews(*this);
}

void MainWindow::present(const App& app) {
    for (const auto& [screen, shows] : layers_) {
        const bool visible = shows(app);
        // Presenting comes before showing, so a screen does not appear with old contents. The
        // dialogs also rely on hidden layers being skipped: they dereference optionals that their
        // predicates have just tested.
        if (visible) screen->present(app);
        // Qt would hand the focus to the next control, where a stray Enter could press anything.
        if (!visible && screen->isAncestorOf(focusWidget())) setFocus();
        screen->setVisible(visible);
    }
    // Catches focus that is outside the scope though its screen still shows, such as a page's
    // field when a dialog has just opened over it.
    if (focusWidget() != this && !focus_scope()->isAncestorOf(focusWidget())) setFocus();
}

Screen* MainWindow::add(Screen* screen, std::function<bool(const App&)> shows) {
    layers_.push_back({screen, std::move(shows)});
    return screen;
}

Screen* MainWindow::add_page(Tab tab, Screen* page) {
    return add(page, [tab](const App& app) { return is_signed_in(app) && app.tab == tab; });
}

QWidget* MainWindow::focus_scope() {
    // The QR dialog is asked first, so it holds the keyboard when both are open.
    for (auto* dialog : {qr_dialog_, go_live_dialog_})
        if (dialog->isVisible()) return dialog;
    return content_;
}

// As no layout manages `content_`, it gets the window's size here and would otherwise keep its old
// one.
void MainWindow::resizeEvent(QResizeEvent*) { content_->setGeometry(rect()); }

void MainWindow::closeEvent(QCloseEvent* event) {
    // Qt would hide the window on an accepted close, so the event is refused and the receiver of
    // the message decides what happens.
    event->ignore();
    send_(CloseRequested{});
}

bool MainWindow::focusNextPrevChild(bool next) {
    auto stops = tab_stops(focus_scope());
    // True tells Qt that the key was dealt with, so the focus stays put even when there is nowhere
    // to go.
    if (stops.empty()) return true;
    if (!next) std::ranges::reverse(stops);
    const auto current = std::ranges::find(stops, focusWidget());
    // With stops A, B and C, focus on A leaves a distance of 3 and moves to B. Focus on C leaves
    // 1, and focus on none of them leaves 0; both wrap round to A. Going backwards, the same steps
    // run over the reversed list.
    auto* target = stops.end() - current > 1 ? current[1] : stops.front();
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace mavlix::ui
