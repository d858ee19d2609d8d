/*
 * Provides a text field and a drop-down list that share one set-up and paint their own box. Values
 * come in through present, which changes only what differs, and go out through callbacks on
 * signals that Qt emits for the user's actions alone. Presenting a value therefore never calls
 * back.
 */
#include "ui/controls/fields.h"

#include "ui/controls/button.h"
#include "ui/controls/label.h"

#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <utility>

namespace mavlix::ui {
namespace {

void make_field(QWidget& field, std::string_view id, theme::Padding padding) {
    field.setObjectName(to_qt(id));
    field.setFont(theme::body.font());
    field.setAttribute(Qt::WA_Hover);
    field.setFocusPolicy(Qt::StrongFocus);
    field.setFixedHeight(theme::body.line_height() + 2 * padding.vertical);
    // Fields share a row by its proportions, whatever they hold.
    field.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void paint_field(QPainter& painter, const QWidget& field) {
    // A field with the focus is drawn as selected.
    theme::field_box({.hovered = field.underMouse(), .selected = field.hasFocus()}).paint(painter, field.rect());
}

}  // namespace

TextInput::TextInput(std::string_view id, std::string_view placeholder, TextCallback edited, theme::Padding padding) {
    constexpr int built_in_margin = 2;
    make_field(*this, id, padding);
    setProperty("painted", true);  // tells the style sheet to leave its box to us
    // QLineEdit puts 2 pixels of its own beside the text, so a padding of 12 needs a margin of 10.
    setTextMargins(padding.horizontal - built_in_margin, 0, padding.horizontal - built_in_margin, 0);
    setPlaceholderText(to_qt(placeholder));
    // Unlike textChanged, textEdited stays silent on setText.
    connect(this, &QLineEdit::textEdited, this,
            [edited = std::move(edited)](const QString& text) { edited(text.toStdString()); });
}

void TextInput::present(std::string_view value) {
    // Setting even an equal text would move the caret and drop the selection.
    if (text().toStdString() == value) return;
    setText(to_qt(value));
    // setText leaves the caret at the end, which would show the tail of a long value.
    if (!hasFocus()) setCursorPosition(0);
}

void TextInput::set_masked(bool masked) { setEchoMode(masked ? Password : Normal); }

void TextInput::on_enter(std::function<void()> entered) {
    // Each call adds a connection; earlier callbacks stay in force.
    connect(this, &QLineEdit::returnPressed, this, std::move(entered));
}

void TextInput::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QLineEdit starts its own, since a widget takes
        // one at a time. The box goes first, so that the text lands on it.
        QPainter painter{this};
        paint_field(painter, *this);
    }
    QLineEdit::paintEvent(event);
}

PickList::PickList(std::string_view id, std::string_view placeholder, TextCallback picked)
    : placeholder_{to_qt(placeholder)} {
    make_field(*this, id, theme::field_padding);
    setView(new QListView);
    // Must follow setView, or the font would go to the view being replaced.
    view()->setFont(font());
    setItemDelegate(new QStyledItemDelegate{this});  // Qt's own ignores the style sheet
    setMaxVisibleItems(12);
    // The items are added in the order of options_, so the index fits both. Picking the current
    // entry again also calls back.
    connect(this, &QComboBox::activated, this, [this, picked = std::move(picked)](int index) {
        picked(options_.at(static_cast<std::size_t>(index)).first);
    });
}

void PickList::present(const link::TextPairs& options, std::string_view selected, std::string_view stand_in) {
    // An open menu takes in nothing, neither options nor selection, so the caller has to present
    // again once it is closed.
    if (view()->isVisible()) return;
    if (options != options_) {
        options_ = options;
        clear();
        for (const auto& [id, name] : options) addItem(to_qt(name), to_qt(id));
    }
    if (const int index = findData(to_qt(selected)); index != currentIndex()) setCurrentIndex(index);
    if (const auto old = std::exchange(stand_in_, to_qt(stand_in)); old != stand_in_) update();
}

void PickList::paintEvent(QPaintEvent*) {
    constexpr int chevron_room = 32;
    QPainter painter{this};
    paint_field(painter, *this);

    const auto area = rect().adjusted(theme::field_padding.horizontal, 0, -chevron_room, 0);
    // An option whose name is empty also ends up showing the placeholder.
    if (const auto value = currentIndex() < 0 ? stand_in_ : currentText(); !value.isEmpty())
        draw_line(painter, area, value, theme::text);
    else
        draw_line(painter, area, placeholder_, palette().color(QPalette::PlaceholderText));
    // The chevron sits in the middle of the 32 pixels kept free, 16 from the right edge.
    draw_stroke(painter, {width() - chevron_room / 2.0, height() / 2.0}, {{-4, -2}, {0, 2}, {4, -2}}, theme::muted);
}

// Scrolling a page must not change the settings that pass under the pointer.
void PickList::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace mavlix::ui
