/*
 * Builds Qt layouts from nested lists and finds the widgets that Tab can reach. The builders
 * return objects without a parent, so each result has to be put into a layout or widget, which
 * then owns it. Since tab_stops walks the layouts in the order they were filled, the order of the
 * content is also the tab order.
 */
#include "ui/controls/layout.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace mavlix::ui {
namespace {

QBoxLayout* line_up(QBoxLayout::Direction direction, int spacing, std::initializer_list<Slot> content) {
    auto* box = new QBoxLayout{direction};
    // A layout set on a widget would otherwise take the style's margins.
    box->setContentsMargins({});
    box->setSpacing(spacing);
    for (const auto& slot : content) {
        // A slot with neither widget nor layout is a stretch, and its share is the stretch factor.
        if (slot.widget)
            box->addWidget(slot.widget, slot.share);
        else if (slot.layout)
            box->addLayout(slot.layout, slot.share);
        else
            box->addStretch(slot.share);
    }
    return box;
}

void collect_tab_stops(QWidget* widget, std::vector<QWidget*>& stops);

void collect_tab_stops(QLayout* layout, std::vector<QWidget*>& stops) {
    // The layout is null for a widget without one and for a stretch, which ends the walk there.
    for (int index = 0; layout && index < layout->count(); ++index) {
        if (auto* widget = layout->itemAt(index)->widget())
            collect_tab_stops(widget, stops);
        else
            collect_tab_stops(layout->itemAt(index)->layout(), stops);
    }
}

void collect_tab_stops(QWidget* widget, std::vector<QWidget*>& stops) {
    // isVisible is also false while a parent is hidden, so a window not yet shown has no stops.
    // Whatever lies inside a skipped widget is skipped too.
    if (!widget->isVisible() || !widget->isEnabled()) return;
    // The content of a scroll area is its widget, not part of a layout, so the walk has to step
    // over to it.
    if (auto* area = qobject_cast<QScrollArea*>(widget)) return collect_tab_stops(area->widget(), stops);
    // StrongFocus contains the TabFocus bit, so text fields and lists count as well.
    if (widget->focusPolicy() & Qt::TabFocus) stops.push_back(widget);
    collect_tab_stops(widget->layout(), stops);
}

}  // namespace

QBoxLayout* row(int spacing, std::initializer_list<Slot> content) {
    return line_up(QBoxLayout::LeftToRight, spacing, content);
}

QBoxLayout* column(int spacing, std::initializer_list<Slot> content) {
    return line_up(QBoxLayout::TopToBottom, spacing, content);
}

// The width is settled first, so that wrapped text gets the height it needs.
QLayout* centred(QWidget* widget) { return row(0, {spacer, column(0, {spacer, widget, spacer}), spacer}); }

QLayout* stack(std::initializer_list<QWidget*> layers) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins({});
    // All layers share one cell, which is as large as the largest of them needs.
    for (auto* layer : layers) grid->addWidget(layer, 0, 0);
    return grid;
}

QLayout* padded(int padding, QLayout* layout) {
    layout->setContentsMargins(padding, padding, padding, padding);
    return layout;
}

QWidget* group(QLayout* content) {
    auto* widget = new QWidget;
    widget->setLayout(content);
    return widget;
}

QWidget* scrolling(int padding, QLayout* content) {
    // The bar is always shown and takes its width from the right padding: with 24 and a bar of 8,
    // the margin is 16. The padding must not be less than the bar's width.
    content->setContentsMargins(padding, padding, padding - theme::scroll_bar_width, padding);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the view, so text wraps instead of running out sideways.
    area->setWidgetResizable(true);
    area->setWidget(group(content));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* bar = area->verticalScrollBar();
    // Disabled until there is something to scroll; rangeChanged comes only when the range really
    // changes.
    bar->setEnabled(false);
    QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                     [bar](int first, int last) { bar->setEnabled(last > first); });
    return area;
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter painter{this};
    box_.paint(painter, rect());
}

QWidget* panel(int padding, QLayout* content) {
    auto* surface = new Surface{theme::panel_box()};
    surface->setLayout(padded(padding, content));
    return surface;
}

// The list holds for the moment of the call, as showing, hiding or disabling a widget changes it.
std::vector<QWidget*> tab_stops(QWidget* root) {
    std::vector<QWidget*> stops;
    collect_tab_stops(root, stops);
    return stops;
}

}  // namespace mavlix::ui
