#pragma once

#include "ui/theme/theme.h"

#include <QBoxLayout>
#include <QWidget>

#include <vector>

// Widgets and layouts are made with `new`, and belong to the layout that they are put in.
namespace mavlix::ui {

/// A place in a row or a column: a widget or a layout with its share of the free room, or a spacer.
struct Slot {
    Slot() = default;
    explicit(false) Slot(QWidget* content, int free_share = 0) : widget{content}, share{free_share} {}
    explicit(false) Slot(QLayout* content, int free_share = 0) : layout{content}, share{free_share} {}

    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int share = 1;
};

inline const Slot spacer{};

QBoxLayout* row(int spacing, std::initializer_list<Slot> content);
QBoxLayout* column(int spacing, std::initializer_list<Slot> content);

/// In the middle of whatever room there is.
QLayout* centred(QWidget* widget);

/// On top of each other, the last uppermost, each filling the room.
QLayout* stack(std::initializer_list<QWidget*> layers);

QLayout* padded(int padding, QLayout* layout);

/// A widget around a layout, so that it can be hidden or sized as one.
QWidget* group(QLayout* content);

/// A widget that scrolls vertically. The room of its scroll bar is always kept, so nothing shifts when that appears.
QWidget* scrolling(int padding, QLayout* content);

template <class Widget>
Widget* with_width(int width, Widget* widget) {
    widget->setSizePolicy(QSizePolicy::Fixed, widget->sizePolicy().verticalPolicy());
    widget->setFixedWidth(width);
    return widget;
}

/// A widget with a box behind its content.
class Surface : public QWidget {
public:
    explicit Surface(theme::Box box) : box_{box} {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    theme::Box box_;
};

QWidget* panel(int padding, QLayout* content);

/// Brings a list of widgets to `count`, and keeps those that it has. `add` makes and places the one at a position.
template <class Widget, class Add>
void keep_widgets(std::vector<Widget*>& widgets, std::size_t count, Add add) {
    for (; widgets.size() > count; widgets.pop_back()) {
        widgets.back()->hide();
        widgets.back()->deleteLater();  // we may be inside a click on it
    }
    while (widgets.size() < count) widgets.push_back(add(widgets.size()));
}

/// The controls under `root` that the Tab key can reach, in reading order. Qt's own order is that of their making.
std::vector<QWidget*> tab_stops(QWidget* root);

}  // namespace mavlix::ui
