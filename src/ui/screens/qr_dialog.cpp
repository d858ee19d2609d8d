/*
 * Shows the QR code and the address of a court's scoreboard in a modal card. The buttons send
 * messages that do not carry the address, so whoever receives them has to take it from the app's
 * state. Nothing is kept here but what `present` last wrote into the widgets.
 */
#include "ui/controls/figures.h"
#include "ui/screens/page_parts.h"

namespace mavlix::ui {
namespace {

/// A scoreboard's link, for a phone to scan.
class ScoreboardQrDialog final : public Screen {
public:
    explicit ScoreboardQrDialog(const Outbox& send) {
        auto* hint = paragraph("Scan this QR code with your phone to open live scoreboard controls.");
        auto* buttons = row(8, {new Button{"Close", send.press(QrClosePressed{})}, spacer,
                                new Button{"Copy Link", send.press(QrCopyLinkPressed{})},
                                new Button{"Open Link", send.press(QrOpenLinkPressed{}), theme::primary_button}});
        setLayout(modal_card(column(14, {title_, hint, code_, address_, buttons})));
    }

    void present(const App& app) override {
        // `qr_dialog` must be set for all three lines; the window presents this screen only while
        // it is.
        title_->set_text(app.qr_dialog->court + " Scoreboard");
        code_->present(app.qr_dialog->code);
        address_->set_text(app.qr_dialog->url);
    }

private:
    Label* title_ = paragraph({}, theme::dialog_title, theme::violet);
    QrView* code_ = new QrView;
    Label* address_ = paragraph({}, theme::fine, theme::text);
};

}  // namespace

Screen* make_qr_dialog(const Outbox& send) { return new ScoreboardQrDialog{send}; }

}  // namespace mavlix::ui
