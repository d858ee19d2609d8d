/*
 * Builds the Streams page: a grid of court cards, a log of button presses that can be shown or
 * hidden, and a hint that takes the grid's place while there are no tiles. On present() the page
 * hands the current App down to the grid and the log, which first match their number of widgets to
 * the data and then refill them in order. Presses travel the other way, as messages through the
 * Outbox.
 */
#include "ui/screens/page_parts.h"
#include "ui/screens/tile_card.h"

#include <QGridLayout>

namespace mavlix::ui {
namespace {

/// The latest presses of the courts' buttons, with the notices about them in red.
class ButtonLog final : public Surface {
public:
    ButtonLog() : Surface{theme::panel_box()} { setLayout(padded(14, column(4, {hint_}))); }

    void present(const link::Snapshot& snapshot) {
        hint_->setVisible(snapshot.button_log.empty());
        // Lines are kept between calls and refilled below, so a line belongs to a place in the log
        // and not to one press.
        keep_widgets(lines_, snapshot.button_log.size(), [this](std::size_t) {
            auto* line = paragraph({}, theme::caption);
            layout()->addWidget(line);
            return line;
        });
        for (auto line = lines_.begin(); const auto& [text, is_notice] : snapshot.button_log) {
            (*line)->set_text(text);
            (*line++)->set_colour(is_notice ? theme::danger : theme::text);
        }
    }

private:
    Label* hint_ = paragraph("No button presses yet");
    std::vector<Label*> lines_;
};

/// The courts, two to a row.
class TileGrid final : public QWidget {
public:
    explicit TileGrid(Outbox send) : send_{std::move(send)} {
        grid_->setContentsMargins({});
        grid_->setSpacing(14);
        for (int index = 0; index < columns; ++index) {
            grid_->setColumnStretch(index, 1);
            grid_->setColumnMinimumWidth(index, 1);  // or a lone tile would get the gap as well
        }
    }

    void present(const App& app) {
        keep_widgets(cards_, app.snapshot.tiles.size(), [this](std::size_t index) {
            auto* card = new TileCard{send_};
            // Filled row by row: with two columns, index 3 lands in row 3 / 2 = 1 and column 3 % 2
            // = 1.
            grid_->addWidget(card, static_cast<int>(index) / columns, static_cast<int>(index) % columns);
            return card;
        });
        // A card stands for a position and not for a port: when a court drops out, the cards after
        // it show other courts, so each is given its whole tile again.
        for (auto card = cards_.begin(); const auto& [port, tile] : app.snapshot.tiles)
            (*card++)->present(tile, app.preview_images.of(port));
    }

private:
    static constexpr int columns = 2;

    Outbox send_;
    QGridLayout* grid_ = new QGridLayout{this};
    std::vector<TileCard*> cards_;
};

class StreamsPage final : public Screen {
public:
    explicit StreamsPage(const Outbox& send)
        : log_toggle_{new Button{{}, send.press(ButtonLogToggled{})}}, tiles_{new TileGrid{send}} {
        setLayout(page("Streams", {log_toggle_, new Button{"Refresh streams", send.press(RefreshStreamsPressed{})}},
                       {hint_, tiles_, log_}, 18));
    }

    void present(const App& app) override {
        hint_->setVisible(app.snapshot.tiles.empty());
        tiles_->setVisible(!app.snapshot.tiles.empty());
        tiles_->present(app);
        // The label names what the next press does; whether the log is open is kept in App and not
        // in the button.
        log_toggle_->set_label(app.show_button_log ? "Hide button log" : "Button log");
        log_->setVisible(app.show_button_log);
        // Filled even while hidden, so that the log is up to date when it appears.
        log_->present(app.snapshot);
    }

private:
    QWidget* hint_ = group(
        padded(20, column(0, {paragraph("No cameras are mapped yet. Map a camera to a court to start recording.")})));
    ButtonLog* log_ = new ButtonLog;
    Button* log_toggle_;
    TileGrid* tiles_;
};

}  // namespace

Screen* make_streams_page(const Outbox& send) { return new StreamsPage{send}; }

}  // namespace mavlix::ui
