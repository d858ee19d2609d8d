#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

#include <string_view>

namespace mavlix::ui {

inline QString to_qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Plain text, never markup, since much of it comes from outside. It is a line high even when empty.
class Label final : public QWidget {
public:
    /// What becomes of a text that is wider than its place.
    enum class Overflow { Elide, Wrap };

    explicit Label(std::string_view text = {}, theme::Type type = theme::body, QColor colour = theme::text,
                   Overflow overflow = Overflow::Elide);

    void set_text(std::string_view text);
    void set_colour(QColor colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, line_height_}; }
    bool hasHeightForWidth() const override { return overflow_ == Overflow::Wrap; }
    int heightForWidth(int width) const override;

private:
    void paintEvent(QPaintEvent* event) override;
    QStringList lines(int width) const;

    QString text_;
    QColor colour_;
    Overflow overflow_;
    int line_height_;
};

/// A label that wraps.
Label* paragraph(std::string_view text, theme::Type type = theme::body, QColor colour = theme::muted);

/// The whole pixels that a text needs so as not to be elided.
int text_width(const QFont& font, const QString& text);

/// Draws one line in the painter's font, centred vertically and elided to fit.
void draw_line(QPainter& painter, const QRect& area, const QString& text, QColor colour,
               Qt::AlignmentFlag alignment = Qt::AlignLeft);

}  // namespace mavlix::ui
