/*
 * Keeps a column of toast cards in step with the snapshot: present() matches the number of cards
 * to the toasts, then gives each card its toast in order, and the card sizes itself to the text.
 */
#include "ui/screens/screen.h"

#include <algorithm>

namespace mavlix::ui {
namespace {

QColor colour_of(link::ToastKind kind) {
    switch (kind) {
    case link::ToastKind::Success: return theme::success;
    case link::ToastKind::Error: return theme::danger;
    case link::ToastKind::Info: break;
    }
    return theme::text;
}

/// As wide as its text, up to a limit at which the text wraps.
class ToastCard final : public Surface {
public:
    ToastCard() : Surface{theme::panel_box()} { setLayout(padded(padding, column(0, {text_}))); }

    void present(const link::Toast& toast) {
        text_->set_text(toast.text);
        text_->set_colour(colour_of(toast.kind));
        // Measured after the text is set. The room is at most 420 - 2 * 10 = 400: a hint of 120
        // gives a card 140 wide, while a hint of 900 gives one 420 wide, whose height follows from
        // the wrapped text.
        const int text_room = std::min(text_->sizeHint().width(), max_width - 2 * padding);
        setFixedSize(text_room + 2 * padding, text_->heightForWidth(text_room) + 2 * padding);
    }

private:
    static constexpr int padding = 10;
    static constexpr int max_width = 420;

    Label* text_ = paragraph({});
};

/// The toasts, in the bottom right corner with the newest lowest. Clicks pass through them.
class ToastColumn final : public Screen {
public:
    ToastColumn() {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setLayout(padded(16, column_));
    }

    void present(const App& app) override {
        keep_widgets(cards_, app.snapshot.toasts.size(), [this](std::size_t) {
            auto* card = new ToastCard;
            // Goes below the spacer that the column starts with, which pushes the cards to the
            // bottom.
            column_->addWidget(card, 0, Qt::AlignRight);
            return card;
        });
        for (auto card = cards_.begin(); const auto& toast : app.snapshot.toasts) (*card++)->present(toast);
    }

private:
    QBoxLayout* column_ = column(8, {spacer});
    std::vector<ToastCard*> cards_;
};

}  // namespace

Screen* make_toast_column() { return new ToastColumn; }

}  // namespace mavlix::ui
