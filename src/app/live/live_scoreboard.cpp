/*
 * Attaches a scoreboard session to a broadcast and tells a starting encoder what to draw. open
 * comes first: it works out the position beside the logo and stores the session. overlay then gets
 * the pictures from source, either as an address that streams PNGs or as a pipe, and adds that
 * position. When there is no session or no pictures, the result is empty and the encoder starts
 * without an overlay.
 */
#include "app/live/live_scoreboard.h"

#include "app/scoreboard/scoreboard_client.h"
#include "host/files.h"
#include "media/png.h"

namespace mavlix::app {
namespace {

// No logo gives the default position, while a file that cannot be read or decoded counts as an
// empty picture.
core::ScoreboardPosition position_beside(const std::optional<std::filesystem::path>& logo_file) {
    if (!logo_file) return {};
    const auto logo = media::decode_png(host::read_file(*logo_file).value_or("")).value_or(media::Picture{});
    return core::scoreboard_position(logo.size.width, logo.bgra);
}

}  // namespace

Task<> LiveScoreboard::open() {
    const auto& request = context_.request;
    // So that no earlier scoreboard stays bound to the court.
    if (!request.scoreboard) co_return context_.scoreboard.end_session(request.port);

    // Reading and decoding the logo is slow work, so it goes through blocking. The lambda may
    // capture by reference because the coroutine waits here until it is done.
    position_ = co_await blocking([&] { return position_beside(context_.branding.logo); });
    auto started = co_await context_.scoreboard.start_session({.club_id = context_.club.id,
                                                               .court_id = request.court_id,
                                                               .sport_type = request.sport_type,
                                                               .club_image = context_.club.id + ".png",
                                                               .port = request.port});
    if (started) {
        session_ = std::move(*started);
    } else {
        context_.log.error(
            "Scoreboard session failed to start (desktop_scoreboard_init_failed); streaming without it: {}",
            started.error());
        context_.ui.show_toast(started.error(), link::ToastKind::Error);
    }
}

void LiveScoreboard::close() {
    // The exchange empties session_ before the session is ended, so a second close does nothing,
    // nor does one after a failed open.
    if (std::exchange(session_, std::nullopt)) context_.scoreboard.end_session(context_.request.port);
}

Task<std::optional<core::argv::ScoreboardOverlay>> LiveScoreboard::overlay() const {
    auto pictures = co_await source();
    if (!pictures) co_return std::nullopt;
    co_return core::argv::ScoreboardOverlay{std::move(*pictures), position_.x, position_.y};
}

Task<std::optional<core::argv::ScoreboardSource>> LiveScoreboard::source() const {
    if (!session_) co_return std::nullopt;
    // The overlay size decides the kind of source: a session without one is read from its address,
    // one with it through a pipe.
    if (!session_->overlay_size) {
        const auto url = core::scoreboard::overlay_url(*session_, context_.api.base_url(), "overlay.stream");
        co_return url.transform([](const std::string& address) { return core::argv::PngStream{address}; });
    }

    const auto pipe = co_await context_.scoreboard.open_overlay_pipe(session_->session_id);
    if (!pipe)
        context_.log.warn("Scoreboard session {} is no longer attached; starting without the overlay",
                          session_->session_id);
    co_return pipe;
}

}  // namespace mavlix::app
