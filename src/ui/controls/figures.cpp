/*
 * Paints a logo, the program's icon, a progress bar and a QR code. What present receives is kept
 * and compared with the old value, so repeating it causes no repaint. The paint handlers work out
 * positions from the current size, so a resize needs no handling of its own.
 */
#include "ui/controls/figures.h"

#include "ui/controls/label.h"
#include "ui/pictures/images.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace mavlix::ui {
namespace {

constexpr int module_size = 6;
// The light border that the QR standard asks for on each side.
constexpr int quiet_modules = 4;

QRect centred_in(const QRect& area, QSize size) {
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area);
}

// Scaled beforehand: a painter that shrinks a picture by much skips pixels.
void draw_fitted(QPainter& painter, const QRect& area, const QImage& image) {
    // A picture of 400 by 100 in a box of 80 by 80 becomes 80 by 20. One of 400 by 2 would come
    // out 0 high, so each side is kept at 1 or more.
    const auto size = image.size().scaled(area.size(), Qt::KeepAspectRatio).expandedTo({1, 1});
    painter.drawImage(centred_in(area, size), image.scaled(size * painter.device()->devicePixelRatio(),
                                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

void LogoView::present(const std::optional<std::string>& path) {
    // No path and a thumbnail that did not load both end as an empty value. The pictures are
    // compared, not the paths.
    if (const auto old = std::exchange(thumbnail_, path.and_then(load_thumbnail)); old != thumbnail_) update();
}

void LogoView::paintEvent(QPaintEvent*) {
    QPainter painter{this};
    if (thumbnail_) return draw_fitted(painter, rect(), to_image(*thumbnail_));
    theme::well_box().paint(painter, rect());
    painter.setFont(theme::tiny.font());
    draw_line(painter, rect(), "No logo", theme::muted, Qt::AlignHCenter);
}

void IconView::paintEvent(QPaintEvent*) {
    // Fetched at the first paint and then shared by all icon views.
    static const auto icon = program_icon();
    QPainter painter{this};
    draw_fitted(painter, rect(), icon);
}

void ProgressBar::present(int percent) {
    if (const int old = std::exchange(percent_, std::min(percent, 100)); old != percent_) update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter{this};
    theme::panel_box().paint(painter, rect());
    // Clipping a box of full width keeps its left corners as they are at any percentage.
    // Multiplying comes first, as 45 / 100 would be 0: at 300 pixels, 45 percent gives 135.
    painter.setClipRect(0, 0, width() * percent_ / 100, height());
    theme::Box{theme::primary}.paint(painter, rect());
}

void QrView::present(const QrCode& code) {
    if (code == code_) return;
    code_ = code;
    updateGeometry();
    update();
}

// A code with a side of 21 asks for (21 + 8) * 6 = 174 pixels each way.
QSize QrView::sizeHint() const { return QSize{1, 1} * (code_.side + 2 * quiet_modules) * module_size; }

void QrView::paintEvent(QPaintEvent*) {
    const int modules = code_.side + 2 * quiet_modules;
    // With 29 modules, 100 pixels give a step of 3. Below 29 pixels the step stays 1 and the card
    // is larger than the widget.
    const int step = std::clamp(std::min(width(), height()) / modules, 1, module_size);
    const auto card = centred_in(rect(), QSize{modules, modules} * step);
    const auto origin = card.topLeft() + QPoint{quiet_modules, quiet_modules} * step;

    QPainter painter{this};
    theme::Box{theme::paper}.paint(painter, card);
    // The modules lie row by row: with a side of 21, index 25 is column 4 of row 1. Light ones are
    // left to the card beneath.
    for (int index = 0; index < code_.side * code_.side; ++index)
        if (code_.dark[static_cast<std::size_t>(index)])
            painter.fillRect(QRect{origin + QPoint{index % code_.side, index / code_.side} * step, QSize{step, step}},
                             theme::ink);
}

}  // namespace mavlix::ui
