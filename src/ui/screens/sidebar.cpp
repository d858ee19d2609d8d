/*
 * Draws the column beside the pages, with the tabs above and the account below. A press on a tab
 * only sends `TabSelected`; the button is marked as selected when `present` sees the app's tab
 * change. Signing out takes two steps, with the question shown in place of the button while the
 * app asks for confirmation.
 */
#include "ui/screens/page_parts.h"

#include <map>

namespace mavlix::ui {
namespace {

// The buttons are added in this order. The map in the sidebar sorts by `Tab` instead, which does
// no harm, as `present` treats each button by itself.
constexpr std::pair<Tab, std::string_view> tab_labels[]{
    {Tab::Streams, "Streams"},   {Tab::Club, "Club"},       {Tab::Courts, "Courts"},
    {Tab::Sponsors, "Sponsors"}, {Tab::Cameras, "Cameras"}, {Tab::StreamMaps, "Stream Maps"},
    {Tab::Settings, "Settings"},
};

// Both answers are the same message, with false for staying and true for leaving. A press hides
// nothing by itself: the question goes when the app clears `confirm_sign_out`.
QWidget* make_confirmation(const Outbox& send) {
    return group(column(6, {paragraph("Are you sure you want to sign out?", theme::caption, theme::text),
                            row(6, {new Button{"Cancel", send.press(SignOutAnswered{false})},
                                    new Button{"Sign Out", send.press(SignOutAnswered{true})}})}));
}

/// The tabs, and at the foot the account.
class Sidebar final : public Screen {
public:
    explicit Sidebar(const Outbox& send)
        : sign_out_{new Button{"Sign out", send.press(SignOutPressed{})}}, confirmation_{make_confirmation(send)} {
        auto* tabs = column(10, {});
        for (const auto& [tab, label] : tab_labels)
            tabs->addWidget(tabs_[tab] = new Button{label, send.press(TabSelected{tab}), theme::tab_button});

        auto* surface = new Surface{theme::sidebar_box()};
        surface->setLayout(padded(16, column(10, {wordmark(theme::wordmark), club_, tabs, spacer, email_, sign_out_,
                                                  confirmation_, new Button{"Quit", send.press(QuitPressed{})}})));
        setLayout(stack({surface}));
        setFixedWidth(200);
    }

    void present(const App& app) override {
        club_->set_text(app.snapshot.club);
        for (const auto& [tab, button] : tabs_) {
            // A tab that is not offered keeps its button, merely hidden, so it can return without
            // being made again and in its old place.
            button->setVisible(app.offers(tab));
            button->set_selected(tab == app.tab);
        }
        email_->set_text(app.snapshot.user_email);
        // The two take opposite values of one flag, so the button and the question are not shown
        // together.
        sign_out_->setVisible(!app.confirm_sign_out);
        confirmation_->setVisible(app.confirm_sign_out);
    }

private:
    Label* club_ = new Label{{}, theme::caption, theme::muted};
    Label* email_ = new Label{{}, theme::fine, theme::muted};
    Button* sign_out_;
    QWidget* confirmation_;
    std::map<Tab, Button*> tabs_;
};

}  // namespace

Screen* make_sidebar(const Outbox& send) { return new Sidebar{send}; }

}  // namespace mavlix::ui
