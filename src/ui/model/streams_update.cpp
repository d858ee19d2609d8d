/*
 * Handles the messages of the streams page and of its two dialogs, going live and the scoreboard
 * QR code. Each dialog is an optional in the app: it is open while that holds a value, and
 * resetting it closes the dialog. Work for the service leaves as commands, short notices as
 * toasts, and links and clipboard text as effects returned to the caller.
 */
#include "ui/model/handlers.h"

#include <fmt/core.h>

namespace mavlix::ui {
namespace {

using link::ToastKind;

/// A tile may go between the click and its message; a blank one then stands in for it.
link::Tile tile_at(const App& app, CourtPort port) {
    const auto found = app.snapshot.tiles.find(port);
    return found == app.snapshot.tiles.end() ? link::Tile{} : found->second;
}

// Needs an open form, which the handler has checked before it calls this. The form is reset last,
// because `form` refers into the optional and the command is built from it.
void start_stream(App& app) {
    const auto& form = *app.go_live_form;
    app.send_command(
        link::GoLive{form.port, form.duration_min, form.tournament, form.description, form.scoreboard, form.sport});
    app.go_live_form.reset();
}

// Ends in one of three ways: a notice when the tile has no scoreboard or no OTP, an open dialog
// when the code could be made, or a closed one when it could not.
void open_qr_dialog(App& app, const link::Tile& tile, Instant now) {
    if (!tile.scoreboard || tile.scoreboard->otp.empty()) {
        app.link.ui_state.push_toast(
            fmt::format("No active scoreboard OTP for {}. Start YouTube with scoreboard overlay enabled.", tile.court),
            ToastKind::Info, now, 3s);
    } else if (auto code = encode_qr_code(tile.scoreboard->url)) {
        app.qr_dialog = QrDialog{tile.court, tile.scoreboard->url, std::move(*code)};
    } else {
        // Without this, a failed encoding would leave an earlier code on show, perhaps that of
        // another court.
        app.qr_dialog.reset();
    }
}

}  // namespace

Effect handle(App& app, const StreamsMessage& message, Instant now) {
    return dispatch(
        message,
        [&](SaveClipPressed press) {
            app.send_command(link::SaveClip{press.port});
            // Shown as soon as the command is handed over, so it tells of the start of the saving
            // and not of its outcome.
            app.link.ui_state.push_toast("Saving clip…", ToastKind::Info, now, 3s);
        },
        [&](RefreshStreamsPressed) { app.send_command(link::RestartStreams{}); },
        [&](ButtonLogToggled) { app.show_button_log = !app.show_button_log; },
        [&](StopLivePressed press) { app.send_command(link::StopLive{press.port}); },
        [&](WatchLinkPressed press) {
            // The tile is a temporary copy, so the address is copied out of it. A blank tile has
            // no address, and the click then does nothing.
            const auto address = tile_at(app, press.port).watch_url;
            return address ? Effect{OpenLink{*address}} : Effect{};
        },
        [&](const ProtocolPicked& pick) { app.send_command(link::SetProtocol{pick.text}); },
        [&](const PrivacyPicked& pick) { app.send_command(link::SetPrivacy{pick.text}); },
        [&](const PreviewModePicked& pick) { app.send_command(link::SetPreviewMode{pick.text}); });
}

Effect handle(App& app, const GoLiveMessage& message, Instant) {
    auto& form = app.go_live_form;
    // Only the press that opens the form may come without one. An edit that arrives after the form
    // was cancelled is dropped here, since the lambdas below dereference the form unchecked.
    if (!form && !std::holds_alternative<GoLivePressed>(message)) return {};
    return dispatch(
        message,  //
        [&](GoLivePressed press) { form = GoLiveForm{.port = press.port, .court = tile_at(app, press.port).court}; },
        [&](GoLiveDurationPicked pick) { form->duration_min = pick.minutes; },
        [&](const GoLiveTournamentEdited& edit) { form->tournament = edit.text; },
        [&](const GoLiveDescriptionEdited& edit) { form->description = edit.text; },
        [&](GoLiveScoreboardToggled toggle) {
            form->scoreboard = toggle.checked;
            // Unticking the scoreboard also forgets the sport, so ticking it again starts from the
            // default and not from the earlier pick.
            if (!toggle.checked) form->sport = default_sport;
        },
        [&](const GoLiveSportPicked& pick) { form->sport = pick.sport; },
        [&](GoLiveStartPressed) { start_stream(app); },  //
        [&](GoLiveCancelPressed) { form.reset(); });
}

Effect handle(App& app, const QrMessage& message, Instant now) {
    auto& dialog = app.qr_dialog;
    // As with the form, copying or opening the link needs a dialog to read the address from; only
    // the press that opens one passes without it.
    if (!dialog && !std::holds_alternative<ScoreboardQrPressed>(message)) return {};
    return dispatch(
        message,  //
        [&](ScoreboardQrPressed press) { open_qr_dialog(app, tile_at(app, press.port), now); },
        [&](QrClosePressed) { dialog.reset(); },
        [&](QrCopyLinkPressed) {
            app.link.ui_state.push_toast("Scoreboard link copied to clipboard!", ToastKind::Success, now, 4s);
            return CopyToClipboard{dialog->url};
        },
        [&](QrOpenLinkPressed) { return OpenLink{dialog->url}; });
}

}  // namespace mavlix::ui
