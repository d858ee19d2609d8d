/*
 * Turns the theme's constants into what Qt and the controls draw with. apply() dresses the whole
 * application with a style, a palette, a font and a style sheet. The box and button functions map
 * a kind of control and its state to colours, and Box::paint() puts a box on the screen. The
 * mapping functions keep no state, so the same input gives the same look.
 */
#include "ui/theme/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace mavlix::ui::theme {
namespace {

// Works on a copy, so the shared constants stay as they are; alpha runs from 0, invisible, to 1.
QColor faded(QColor colour, float alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

QPalette palette() {
    // Qt derives the roles not set below from these two, the button and the window colour.
    QPalette colours{panel.lighter(160), panel};
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        colours.setColor(role, text);
        // Must follow the line above, which sets the role for all groups, the disabled one
        // included.
        colours.setColor(QPalette::Disabled, role, faded(muted, 0.45F));
    }
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::Base, panel);
    colours.setColor(QPalette::PlaceholderText, faded(muted, 0.7F));
    colours.setColor(QPalette::Highlight, primary);
    colours.setColor(QPalette::HighlightedText, ink);
    return colours;
}

QString style_sheet() {
    QString sheet = R"(
        QScrollBar { background: transparent; margin: 4px; }
        QScrollBar:vertical { width: @gutter; }
        QScrollBar:horizontal { height: @gutter; }
        QScrollBar::handle { background: @handle; border-radius: 3px; }
        QScrollBar::handle:vertical { min-height: 36px; }
        QScrollBar::handle:hover { background: @muted; }
        QScrollBar::handle:disabled { background: transparent; }
        QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
        QScrollBar::add-page, QScrollBar::sub-page { background: none; }

        QLineEdit[painted="true"] { background: transparent; border: none; }
        QComboBox { combobox-popup: 0; }
        QComboBox QListView, QMenu, QToolTip {
            background: @panel; color: @text; border: 1px solid @edge; padding: 4px; outline: none;
        }
        QComboBox QListView::item, QMenu::item { padding: 6px; border-radius: 5px; }
        QMenu::item { padding: 6px 20px; }
        QComboBox QListView::item:selected, QMenu::item:selected { background: @selection; color: @primary; }
        QMenu::item:disabled { color: @handle; }
        QMenu::separator { background: @edge; height: 1px; margin: 4px; }

        QDialog QHeaderView { background: @panel; }
        QDialog QHeaderView::section { background: @panel; color: @muted; border: none; padding: 4px 8px; }
        QDialog QLineEdit, QDialog QComboBox { background: @panel; border: 1px solid @edge; padding: 5px; }
        QDialog QComboBox::drop-down { border: none; }
        QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
        QDialog QPushButton { border: 1px solid @edge; border-radius: 8px; padding: 6px 14px; outline: none; }
        QDialog QPushButton:hover, QDialog QPushButton:focus { border-color: @text; }
        QDialog QPushButton:default:enabled { background: @primary; color: @ink; }
    )";
    // Names are replaced as plain text, one after another, so none may be the beginning of
    // another: @text would also eat into a name such as @textual.
    const std::pair<const char*, QColor> colours[]{
        {"@panel", panel},
        {"@text", text},
        {"@muted", muted},
        {"@ink", ink},
        {"@primary", primary},
        {"@selection", faded(primary, 0.18F)},
        {"@edge", panel.lighter(230)},
        {"@handle", faded(muted, 0.45F)},
    };
    // The form with alpha keeps the faded colours see-through: @handle becomes #7394a3b8, where 73
    // is 0.45 of 255 in hexadecimal.
    for (const auto& [name, colour] : colours) sheet.replace(name, colour.name(QColor::HexArgb));
    return sheet.replace("@gutter", QString{"%1px"}.arg(scroll_bar_width));
}

}  // namespace

QFont Type::font() const {
    QFont font;
    font.setFamilies({"Inter", "Segoe UI"});
    font.setStyleHint(QFont::SansSerif, QFont::NoSubpixelAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // Pixels and not points, so the size does not depend on the dots per inch that the system
    // reports.
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

void Box::paint(QPainter& painter, const QRect& area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, corner, corner);
    if (outline.alpha() > 0) {
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // The pen is one pixel wide and centred on its path, so moving the path half a pixel
        // inwards puts the line on whole pixels: in an area 100 wide the path runs from 0.5 to
        // 99.5, and the line covers 0 to 1 and 99 to 100. The corner shrinks with it, from 8 to
        // 7.5.
        painter.drawRoundedRect(QRectF{area}.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
    }
    painter.restore();
}

Box panel_box() { return {panel, faded(border, 0.18F)}; }
Box sidebar_box() { return {.fill = faded(panel, 0.6F), .corner = 0}; }
Box backdrop_box() { return {.fill = faded(Qt::black, 0.6F), .corner = 0}; }
Box well_box() { return {background}; }
// The fill stays clear, so the ring hides nothing inside it.
Box focus_ring() { return {.outline = paper}; }

Box field_box(ControlState state) {
    // Selection wins over hovering; enabled and pressed play no part.
    return {background, state.selected ? primary : faded(border, state.hovered ? 0.6F : 0.3F)};
}

ButtonColours button_colours(Emphasis emphasis, ControlState state) {
    const bool touched = state.enabled && (state.hovered || state.pressed);
    switch (emphasis) {
    case Emphasis::Primary:
        if (!state.enabled) return {{faded(text, 0.10F)}, muted};
        // Hovering fades the fill to 0.85, and pressing brings the full colour back.
        return {{state.hovered && !state.pressed ? faded(primary, 0.85F) : primary}, ink};
    case Emphasis::Secondary:
        if (!state.enabled) return {{clear, faded(border, 0.08F)}, faded(muted, 0.45F)};
        return {{touched ? faded(text, 0.12F) : clear, faded(border, 0.18F)}, text};
    case Emphasis::Tab:
        // Decided before touched is looked at, so the current tab stays the same under the mouse.
        if (state.selected) return {{faded(primary, 0.18F)}, primary};
        return {{touched ? faded(text, 0.08F) : clear}, text};
    case Emphasis::Link: break;
    }
    return {{}, touched ? text : primary};
}

// Needs a QApplication to exist, since qApp is used. Fusion comes with Qt and follows the palette,
// which native styles may not.
void apply() {
    QApplication::setStyle("Fusion");
    QApplication::setPalette(palette());
    QApplication::setFont(Type{status.size}.font());
    qApp->setStyleSheet(style_sheet());
}

}  // namespace mavlix::ui::theme
