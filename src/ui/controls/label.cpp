/*
 * Shows plain text, either on one elided line or wrapped over several, and holds the measuring and
 * drawing helpers that other controls use. For a wrapped label, heightForWidth counts what lines()
 * returns and paintEvent draws the same list, so the height asked for fits the text at that width.
 */
#include "ui/controls/label.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <utility>

namespace mavlix::ui {

// simplified() turns line breaks and runs of spaces into single spaces, so a text cannot force a
// new line.
Label::Label(std::string_view text, theme::Type type, QColor colour, Overflow overflow)
    : text_{to_qt(text).simplified()}, colour_{colour}, overflow_{overflow}, line_height_{type.line_height()} {
    setFont(type.font());
    setSizePolicy(QSizePolicy::Preferred, overflow == Overflow::Wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

void Label::set_text(std::string_view text) {
    // Compared after simplifying, so a change in spacing alone does nothing.
    if (const auto old = std::exchange(text_, to_qt(text).simplified()); old == text_) return;
    updateGeometry();
    update();
}

void Label::set_colour(QColor colour) {
    if (std::exchange(colour_, colour) != colour) update();
}

QSize Label::sizeHint() const { return {text_width(font(), text_), line_height_}; }

int Label::heightForWidth(int width) const { return line_height_ * static_cast<int>(lines(width).size()); }

void Label::paintEvent(QPaintEvent*) {
    QPainter painter{this};
    QRect area{0, 0, width(), line_height_};
    for (const auto& line : lines(width())) {
        draw_line(painter, area, line, colour_);
        area.translate(0, line_height_);
    }
}

QStringList Label::lines(int width) const {
    // An elided text stays whole here, as draw_line shortens it. An empty one still counts as a
    // line, which keeps its height.
    if (overflow_ == Overflow::Elide || text_.isEmpty()) return {text_};

    QTextOption option;
    // Breaks inside a word only where the word does not fit on a line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout{text_, font()};
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before start and
        // length are read.
        line.setLineWidth(width - 1);  // on its own, a line kerns a little differently
        lines += text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The label has no parent yet; the layout it is put into hands it to a widget.
Label* paragraph(std::string_view text, theme::Type type, QColor colour) {
    return new Label{text, type, colour, Label::Overflow::Wrap};
}

int text_width(const QFont& font, const QString& text) {
    // A width of 40.3 becomes 41 + 2 = 43.
    return qCeil(QFontMetricsF{font}.horizontalAdvance(text)) + 2;
}

// The caller sets the font beforehand, as both eliding and drawing use the painter's.
void draw_line(QPainter& painter, const QRect& area, const QString& text, QColor colour, Qt::AlignmentFlag alignment) {
    painter.setPen(colour);
    painter.drawText(area, alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
}

}  // namespace mavlix::ui
