/*
 * Assembles the layouts that pages and dialogs share, and applies the plan's limit to a page's add
 * button and notice.
 */
#include "ui/screens/page_parts.h"

#include "ui/controls/figures.h"

#include <fmt/core.h>

namespace mavlix::ui {

QLayout* page(std::string_view title, std::initializer_list<QWidget*> buttons, std::initializer_list<Slot> content,
              int spacing, PageLength length) {
    auto* header = row(10, {{new Label{title, theme::page_title}, 1}});
    for (auto* button : buttons) header->addWidget(button);
    // The spacer at the end takes up the spare height, so short content stays at the top of the
    // page.
    auto* whole = column(spacing, {header, column(spacing, content), spacer});
    return stack({length == PageLength::Any ? scrolling(24, whole) : group(padded(24, whole))});
}

QLayout* modal_card(QLayout* content) {
    auto* backdrop = new Surface{theme::backdrop_box()};
    backdrop->setLayout(padded(16, centred(with_width(520, panel(24, content)))));
    return stack({backdrop});
}

QLayout* labelled_row(int label_width, std::string_view label, Slot value) {
    auto* line = row(0, {with_width(label_width, new Label{label, theme::body, theme::muted}), value});
    // A value without a share of the width gets a stretch behind it, which keeps it next to its
    // label instead of letting it drift or spread.
    if (value.share == 0) line->addStretch();
    return line;
}

QLayout* wordmark(theme::Type type) {
    return row(type.size * 2 / 5, {new IconView{type.line_height()}, {new Label{"MAV-LIX", type, theme::primary}, 1}});
}

std::string row_id(std::string_view list, RowIndex row, std::string_view field) {
    return fmt::format("{}-{}-{}", list, row, field);
}

void present_limit(Button& add, Label& notice, std::string_view noun, std::size_t rows,
                   std::optional<std::uint64_t> limit) {
    // Without a limit this is false for any number of rows. With a limit of 4, three rows leave
    // the button enabled, while four or more disable it and show "Your plan covers 4 court(s)."
    const bool reached = limit && rows >= *limit;
    add.setEnabled(!reached);
    notice.setVisible(reached);
    if (reached) notice.set_text(fmt::format("Your plan covers {} {}(s).", *limit, noun));
}

}  // namespace mavlix::ui
