#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

// The look of the window: every colour, text size and style stands here, and every control draws itself from them.
namespace mavlix::ui::theme {

constexpr int channel(double fraction) { return static_cast<int>(fraction * 255 + 0.5); }  // NOLINT(*-roundings)
constexpr QColor rgb(double red, double green, double blue) { return {channel(red), channel(green), channel(blue)}; }

inline constexpr QColor background = rgb(0.012, 0.039, 0.145);
inline constexpr QColor text = rgb(0.796, 0.835, 0.882);
inline constexpr QColor primary = rgb(0.851, 1.0, 0.247);
inline constexpr QColor success = rgb(0.204, 0.827, 0.6);
inline constexpr QColor warning = rgb(0.984, 0.749, 0.141);
inline constexpr QColor danger = rgb(0.973, 0.443, 0.443);
inline constexpr QColor muted = rgb(0.58, 0.639, 0.722);
inline constexpr QColor ink = rgb(0.024, 0.063, 0.133);
inline constexpr QColor panel = rgb(0.043, 0.078, 0.208);
inline constexpr QColor border = rgb(0.506, 0.549, 0.973);
inline constexpr QColor violet = rgb(0.78, 0.545, 1.0);
inline constexpr QColor paper = rgb(1, 1, 1);
inline constexpr QColor clear{0, 0, 0, 0};

inline constexpr int radius = 8;

/// A kind of text. Sizes are logical pixels.
struct Type {
    int size;
    QFont::Weight weight = QFont::Normal;

    QFont font() const;

    /// From the size alone, so that the layout is the same whichever font the system has.
    constexpr int line_height() const { return (size * 13 + 5) / 10; }
};

inline constexpr Type wordmark_large{34, QFont::ExtraBold};
inline constexpr Type wordmark{22, QFont::ExtraBold};
inline constexpr Type page_title{26, QFont::DemiBold};
inline constexpr Type dialog_title{22, QFont::DemiBold};
inline constexpr Type card_title{20, QFont::Medium};
inline constexpr Type heading{18, QFont::DemiBold};
inline constexpr Type lead{18};
inline constexpr Type body{16};
inline constexpr Type action{16, QFont::DemiBold};
inline constexpr Type status{14, QFont::Medium};
inline constexpr Type caption{13};
inline constexpr Type fine{12};
inline constexpr Type tiny{11};

struct Padding {
    int vertical = 0;
    int horizontal = 0;
};

/// A filled shape with a hairline around it.
struct Box {
    QColor fill = clear;
    QColor outline = clear;
    int corner = radius;

    void paint(QPainter& painter, const QRect& area) const;
};

Box panel_box();
Box sidebar_box();
Box backdrop_box();
/// A recess in a panel, which a picture or a progress bar fills.
Box well_box();
Box focus_ring();

/// What a control is doing.
struct ControlState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool selected = false;  ///< The current tab, a ticked box, the input being typed in.
};

/// Text inputs, pick lists and empty check boxes.
Box field_box(ControlState state);

enum class Emphasis { Primary, Secondary, Tab, Link };

struct ButtonColours {
    Box box;
    QColor label;
};

ButtonColours button_colours(Emphasis emphasis, ControlState state);

struct ButtonStyle {
    Emphasis emphasis;
    Type type;
    Padding padding;
    Qt::AlignmentFlag alignment = Qt::AlignHCenter;
};

inline constexpr ButtonStyle secondary_button{Emphasis::Secondary, body, {5, 10}};
inline constexpr ButtonStyle inset_button{Emphasis::Secondary, status, {5, 10}};
inline constexpr ButtonStyle small_button{Emphasis::Secondary, caption, {5, 10}};
inline constexpr ButtonStyle suggestion_button{Emphasis::Secondary, caption, {5, 10}, Qt::AlignLeft};
inline constexpr ButtonStyle primary_button{Emphasis::Primary, action, {5, 10}};
inline constexpr ButtonStyle clip_button{Emphasis::Primary, action, {6, 14}};
inline constexpr ButtonStyle save_button{Emphasis::Primary, action, {8, 18}};
inline constexpr ButtonStyle submit_button{Emphasis::Primary, action, {10, 18}};
inline constexpr ButtonStyle tab_button{Emphasis::Tab, body, {8, 12}, Qt::AlignLeft};
inline constexpr ButtonStyle link_button{Emphasis::Link, fine, {}, Qt::AlignLeft};

inline constexpr Padding field_padding{5, 10};
inline constexpr Padding large_field_padding{10, 10};
inline constexpr int scroll_bar_width = 14;

/// Dresses what Qt draws itself: scroll bars, menus, and the dialogs of systems that have none of their own.
void apply();

}  // namespace mavlix::ui::theme
