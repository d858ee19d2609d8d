#pragma once

#include "ui/theme/theme.h"

#include <QAbstractButton>

#include <functional>
#include <string_view>

namespace mavlix::ui {

/// A push button. It takes the focus from the Tab key only, so a click leaves the caret where it was.
class Button final : public QAbstractButton {
public:
    Button(std::string_view label, std::function<void()> pressed, theme::ButtonStyle style = theme::secondary_button);

    void set_label(std::string_view label);
    void set_selected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QString label_;  // not Qt's own text, in which '&' would mark a shortcut
    theme::ButtonStyle style_;
    bool selected_ = false;
};

/// A box to tick, with its label.
class CheckBox final : public QAbstractButton {
public:
    CheckBox(std::string_view label, std::function<void(bool)> toggled);

    QSize sizeHint() const override;

private:
    void paintEvent(QPaintEvent* event) override;

    static constexpr int box_size = 16;
    static constexpr int label_start = box_size + 8;
};

/// Draws a tick or a chevron: a line through the points, which are relative to `origin`.
void draw_stroke(QPainter& painter, QPointF origin, std::initializer_list<QPointF> points, QColor colour);

}  // namespace mavlix::ui
