/*
 * Draws a push button and a tick box by hand on top of QAbstractButton, which keeps the pressed
 * and checked state and emits the clicks. The setters store a value and ask for a repaint only
 * when it changed, and the paint handlers read the state afresh each time. The callback given to a
 * constructor is tied to the clicked signal, so mouse and keyboard reach it the same way.
 */
#include "ui/controls/button.h"

#include "ui/controls/label.h"

#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace mavlix::ui {
namespace {

void make_pressable(QAbstractButton& button, theme::Type type) {
    button.setFont(type.font());
    button.setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the hover colours need.
    button.setAttribute(Qt::WA_Hover);
    button.setCursor(Qt::PointingHandCursor);
    button.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

}  // namespace

Button::Button(std::string_view label, std::function<void()> pressed, theme::ButtonStyle style)
    : label_{to_qt(label)}, style_{style} {
    make_pressable(*this, style.type);
    connect(this, &QAbstractButton::clicked, this, std::move(pressed));
}

void Button::set_label(std::string_view label) {
    // The new label is stored before the comparison, so an equal one costs neither a new layout
    // nor a repaint.
    if (const auto old = std::exchange(label_, to_qt(label)); old == label_) return;
    updateGeometry();
    update();
}

void Button::set_selected(bool selected) {
    if (std::exchange(selected_, selected) != selected) update();
}

QSize Button::sizeHint() const {
    // A label 60 pixels wide with a horizontal padding of 12 asks for 84. The selected state plays
    // no part, so set_selected can do without updateGeometry.
    return {text_width(font(), label_) + 2 * style_.padding.horizontal,
            style_.type.line_height() + 2 * style_.padding.vertical};
}

QSize Button::minimumSizeHint() const {
    // Left-aligned labels are addresses of any length, which may be elided.
    return style_.alignment == Qt::AlignLeft ? QSize{0, sizeHint().height()} : sizeHint();
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter{this};
    const auto colours = theme::button_colours(style_.emphasis, {isEnabled(), underMouse(), isDown(), selected_});
    colours.box.paint(painter, rect());
    if (hasFocus()) theme::focus_ring().paint(painter, rect());
    const int inset = style_.padding.horizontal;
    draw_line(painter, rect().adjusted(inset, 0, -inset, 0), label_, colours.label, style_.alignment);
}

// Focus moves to the window only if a button holds it; a text field being edited keeps it.
void Button::mousePressEvent(QMouseEvent* event) {
    // Whoever has gone back to the mouse needs no focus ring.
    if (qobject_cast<QAbstractButton*>(window()->focusWidget())) window()->setFocus();
    QAbstractButton::mousePressEvent(event);
}

// Space is left to QAbstractButton. Key_Enter is the one on the number pad.
void Button::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

CheckBox::CheckBox(std::string_view label, std::function<void(bool)> toggled) {
    make_pressable(*this, theme::body);
    setText(to_qt(label));
    setCheckable(true);
    // The signal carries the new checked state. It comes from a click, not from setChecked, so
    // code that sets the box does not call back.
    connect(this, &QAbstractButton::clicked, this, std::move(toggled));
}

QSize CheckBox::sizeHint() const { return {label_start + text_width(font(), text()), theme::body.line_height()}; }

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter painter{this};
    // Centred vertically: in a height of 20 the box of 16 starts at 2.
    const QRect area{0, (height() - box_size) / 2, box_size, box_size};
    auto box = theme::field_box({.hovered = underMouse(), .selected = isChecked()});
    box.corner = theme::radius / 2;
    // The fill and the outline override what the theme chose for the hovered or ticked state, so
    // they come after it.
    if (isChecked()) box.fill = theme::primary;
    if (hasFocus()) box.outline = theme::focus_ring().outline;
    box.paint(painter, area);
    if (isChecked()) draw_stroke(painter, area.topLeft(), {{4, 8.5}, {7, 11.5}, {12, 5}}, theme::ink);
    draw_line(painter, rect().adjusted(label_start, 0, 0, 0), text(), theme::text);
}

void draw_stroke(QPainter& painter, QPointF origin, std::initializer_list<QPointF> points, QColor colour) {
    // The painter keeps this hint and the pen afterwards; draw_line sets a pen of its own.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen{colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    painter.drawPolyline(QPolygonF{points}.translated(origin));
}

}  // namespace mavlix::ui
