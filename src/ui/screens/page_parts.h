#pragma once

#include "ui/controls/button.h"
#include "ui/screens/screen.h"

// What several screens have in common.
namespace mavlix::ui {

/// Whether a page may be longer than the window, and so scrolls.
enum class PageLength { Any, Fits };

/// A tab's page: the title with its buttons, then the content, in a column.
QLayout* page(std::string_view title, std::initializer_list<QWidget*> buttons, std::initializer_list<Slot> content,
              int spacing = 16, PageLength length = PageLength::Any);

/// A panel in the middle of a backdrop that dims the window.
QLayout* modal_card(QLayout* content);

/// A muted label of a fixed width, and what it labels.
QLayout* labelled_row(int label_width, std::string_view label, Slot value);

/// The icon and the name, side by side.
QLayout* wordmark(theme::Type type);

/// The widget id of a row's field: "court-0-name".
std::string row_id(std::string_view list, RowIndex row, std::string_view field);

/// Says so when a list holds as many rows as the club's plan covers, and keeps more from being added.
void present_limit(Button& add, Label& notice, std::string_view noun, std::size_t rows,
                   std::optional<std::uint64_t> limit);

/// A panel with a `Row` for each entry of a list, or a hint while there is none.
template <class Row>
class ListPanel final : public Surface {
public:
    ListPanel(std::string_view empty_hint, Outbox send)
        : Surface{theme::panel_box()}, send_{std::move(send)}, hint_{paragraph(empty_hint)} {
        setLayout(padded(16, column(10, {hint_})));
    }

    template <class Entry, class... Context>
    void present(const std::vector<Entry>& entries, const Context&... context) {
        hint_->setVisible(entries.empty());
        keep_widgets(rows_, entries.size(), [this](RowIndex index) {
            auto* added = new Row{index, send_};
            layout()->addWidget(added);
            return added;
        });
        for (RowIndex index = 0; index < entries.size(); ++index) rows_[index]->present(entries[index], context...);
    }

private:
    Outbox send_;
    Label* hint_;
    std::vector<Row*> rows_;
};

}  // namespace mavlix::ui
