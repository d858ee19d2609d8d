#pragma once

#include "ui/controls/button.h"
#include "ui/controls/figures.h"
#include "ui/controls/preview_view.h"
#include "ui/screens/screen.h"

namespace mavlix::ui {

/// One court on the Streams tab: how it is doing, what its camera sees, and what can be done with it.
class TileCard final : public Surface {
public:
    explicit TileCard(const Outbox& send);

    void present(const link::Tile& tile, const std::optional<Picture>& preview);

private:
    /// A button's callback that sends a `Press` for the court that the card shows by then.
    template <class Press>
    std::function<void()> press(const Outbox& send) {
        return [this, send] { send(Press{port_}); };
    }

    void present_live(const link::Tile& tile);
    void present_scoreboard(const std::optional<link::ScoreboardTile>& scoreboard);

    CourtPort port_ = 0;
    Label* court_ = new Label{{}, theme::heading};
    Label* status_ = new Label{{}, theme::status};
    PreviewView* preview_ = new PreviewView;
    Label* port_label_ = new Label{{}, theme::fine, theme::muted};
    Label* detail_ = paragraph({}, theme::fine);
    Label* creating_ = new Label{"creating the broadcast…", theme::fine, theme::primary};
    Label* otp_ = new Label{{}, theme::caption, theme::violet};
    Label* last_clip_ = new Label{{}, theme::fine, theme::muted};
    Button* save_clip_;
    Button* go_live_;
    Button* stop_live_;
    Button* watch_link_;
    QWidget* live_row_;
    QWidget* scoreboard_row_;
};

}  // namespace mavlix::ui
