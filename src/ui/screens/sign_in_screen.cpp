/*
 * Handles signing in and registering on one card, with the app's mode choosing the words and the
 * fields. What is typed goes out as messages and comes back through `present`; the mode, the
 * visibility of the password and the busy state are likewise read from the app. The email and
 * password fields serve both modes, so switching does not rebuild them.
 */
#include "ui/screens/page_parts.h"

#include <QShowEvent>

namespace mavlix::ui {
namespace {

/// The words that differ between signing in and registering.
struct Wording {
    // The constants below fill these by position, so a change of order here has to be made there
    // too. The views point at string literals, which last as long as the program.
    std::string_view title, submit, busy, question, other_mode;
};

constexpr Wording signing_in{"Welcome to MAV-LIX", "Sign In", "Signing in…", "Need an account?", "Register a club"};
constexpr Wording registering{"Register your club", "Register", "Registering…", "Already have an account?",
                              "Sign in instead"};

/// The card that fills the window while nobody is signed in.
class SignInScreen final : public Screen {
public:
    explicit SignInScreen(const Outbox& send)
        : email_{new TextInput{"signin-email", "Email", send.edit<SignInEmailEdited>(), theme::large_field_padding}},
          password_{new TextInput{"signin-password", "Password", send.edit<SignInPasswordEdited>(),
                                  theme::large_field_padding}},
          courts_{new TextInput{"signin-courts", "Number of Courts at Club", send.edit<SignUpCourtsEdited>(),
                                theme::large_field_padding}},
          reveal_{new Button{{}, send.press(PasswordVisibilityToggled{}), theme::inset_button}},
          submit_{new Button{{}, send.press(AuthSubmitted{}), theme::submit_button}},
          forgot_{group(row(0, {new Button{"Forgot Password?", send.press(ForgotPasswordPressed{})}, spacer}))},
          switch_mode_{new Button{{}, send.press(AuthModeToggled{})}} {
        // The password is the last field when signing in, and the number of courts when
        // registering, so Enter submits from either one.
        password_->on_enter(send.press(AuthSubmitted{}));
        courts_->on_enter(send.press(AuthSubmitted{}));
        inset_reveal_button();

        auto* card = panel(28, column(14, {wordmark(theme::wordmark_large), title_, email_, password_, courts_, submit_,
                                           forgot_, row(6, {question_, switch_mode_, spacer}), message_}));
        setLayout(centred(with_width(440, card)));
    }

    void present(const App& app) override {
        const auto& words = app.register_mode ? registering : signing_in;
        title_->set_text(words.title);
        email_->present(app.signin_email);
        password_->present(app.signin_password);
        // Masking and the button's label follow the same flag: the label names what a press will
        // do, so a masked password goes with "Show".
        password_->set_masked(!app.show_password);
        reveal_->set_label(app.show_password ? "Hide" : "Show");
        courts_->present(app.signup_courts);
        courts_->setVisible(app.register_mode);
        // Being busy comes before the usual wording, so while registering the button reads
        // "Registering…" and not "Register".
        submit_->set_label(app.snapshot.auth_busy ? words.busy : words.submit);
        submit_->setEnabled(app.can_submit_auth());
        forgot_->setVisible(!app.register_mode);
        question_->set_text(words.question);
        switch_mode_->set_label(words.other_mode);
        message_->set_text(app.snapshot.auth_message);
    }

private:
    void inset_reveal_button() {
        auto margins = password_->textMargins();
        // Keeps the typed text 68 pixels away from the right edge, so a long password does not run
        // under the button. A longer label than "Hide" or "Show" may need more room.
        margins.setRight(68);
        password_->setTextMargins(margins);
        // Setting the layout makes the button a child of the field, so it moves and hides along
        // with it. The spacer pushes it to the right end.
        password_->setLayout(row(0, {spacer, reveal_}));
        password_->layout()->setContentsMargins(6, 0, 6, 0);
    }

    void showEvent(QShowEvent* event) override {
        // A spontaneous show comes from the window system, as when a minimised window is restored,
        // and then the focus stays where it was. Only a show by the program goes to the email
        // field. Calling `setVisible(true)` on a screen that is already showing raises no event,
        // so repeated presenting does not pull the caret away.
        if (!event->spontaneous()) email_->setFocus();
    }

    Label* title_ = new Label{{}, theme::card_title};
    Label* question_ = new Label{{}, theme::body, theme::muted};
    Label* message_ = paragraph({}, theme::status, theme::danger);
    TextInput* email_;
    TextInput* password_;
    TextInput* courts_;
    Button* reveal_;
    Button* submit_;
    QWidget* forgot_;
    Button* switch_mode_;
};

}  // namespace

Screen* make_sign_in_screen(const Outbox& send) { return new SignInScreen{send}; }

}  // namespace mavlix::ui
