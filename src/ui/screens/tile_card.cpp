/*
 * Shows one court's tile and turns presses on its buttons into messages. The constructor lays out
 * the widgets once; present() then refills them and hides what does not apply. It also stores the
 * port, which the button callbacks read at the moment of the click, so a card that is given
 * another court sends for that one.
 */
#include "ui/screens/tile_card.h"

#include <fmt/core.h>

namespace mavlix::ui {
namespace {

using link::TileStatus;

// Connecting leaves the switch and takes the last return, which also covers a value outside the
// enumeration. Without a default label, compilers can warn when a new status is not handled here.
std::pair<std::string_view, QColor> status_line(TileStatus status) {
    switch (status) {
    case TileStatus::Live: return {"Recording", theme::success};
    case TileStatus::Reconnecting: return {"Reconnecting…", theme::warning};
    case TileStatus::Down: return {"Camera unreachable", theme::danger};
    case TileStatus::GaveUp: return {"Stopped retrying", theme::danger};
    case TileStatus::Connecting: break;
    }
    return {"Connecting…", theme::muted};
}

}  // namespace

// Members are initialised in the order of their declaration, not of this list: watch_link_,
// creating_ and otp_ must stay declared before the rows that take them in.
TileCard::TileCard(const Outbox& send)
    : Surface{theme::panel_box()},
      save_clip_{new Button{"Save clip", press<SaveClipPressed>(send), theme::clip_button}},
      go_live_{new Button{"Go live", press<GoLivePressed>(send)}},
      stop_live_{new Button{"Stop live", press<StopLivePressed>(send)}},
      watch_link_{new Button{{}, press<WatchLinkPressed>(send), theme::link_button}},
      live_row_{group(row(4, {new Label{"YouTube:", theme::fine, theme::primary}, watch_link_, creating_, spacer}))},
      scoreboard_row_{
          group(row(8, {{otp_, 1}, new Button{"QR", press<ScoreboardQrPressed>(send), theme::small_button}}))} {
    // The width hint is ignored, so a long text cannot widen the card's column.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setLayout(padded(14, column(10, {row(6, {{court_, 1}, status_}), preview_,
                                     row(8, {save_clip_, go_live_, stop_live_, spacer, port_label_}), detail_,
                                     live_row_, scoreboard_row_, last_clip_, spacer})));
}

void TileCard::present(const link::Tile& tile, const std::optional<Picture>& preview) {
    port_ = tile.port;
    court_->set_text(tile.court);
    const auto [status, colour] = status_line(tile.status);
    status_->set_text(status);
    status_->set_colour(colour);
    preview_->present(preview);

    save_clip_->setEnabled(tile.status == TileStatus::Live);
    go_live_->setEnabled(tile.status == TileStatus::Live);
    port_label_->set_text(fmt::format("port {}", tile.port));
    detail_->set_text(tile.detail);
    detail_->setVisible(!tile.detail.empty());
    present_live(tile);
    present_scoreboard(tile.scoreboard);
    last_clip_->set_text("Last clip: " + tile.last_clip.value_or(""));
    last_clip_->setVisible(tile.last_clip.has_value());
}

// While live, the row shows either the creating label or the link, depending on whether the
// address has arrived. Otherwise the whole row is hidden, whatever its parts are set to.
void TileCard::present_live(const link::Tile& tile) {
    go_live_->setVisible(!tile.live);
    stop_live_->setVisible(tile.live);
    live_row_->setVisible(tile.live);
    creating_->setVisible(!tile.watch_url);
    watch_link_->setVisible(tile.watch_url.has_value());
    watch_link_->set_label(tile.watch_url.value_or(""));
    watch_link_->setObjectName(QString{"youtube-link-%1"}.arg(tile.port));
}

void TileCard::present_scoreboard(const std::optional<link::ScoreboardTile>& scoreboard) {
    scoreboard_row_->setVisible(scoreboard.has_value());
    // The old OTP stays in the label, but its row is hidden by now.
    if (!scoreboard) return;
    const auto sport = scoreboard->sport.empty() ? default_sport : scoreboard->sport;
    otp_->set_text(fmt::format("Scoreboard OTP: {} ({})", scoreboard->otp, sport));
}

}  // namespace mavlix::ui
