#pragma once

#include "link/command.h"
#include "ui/model/effect.h"
#include "ui/model/forms.h"
#include "ui/model/message.h"
#include "ui/model/preview_images.h"

namespace mavlix::link {
struct LinkShared;
}

namespace mavlix::ui {

/// How the window's life ends.
struct ClosePolicy {
    /// Otherwise closing leaves the process waiting for a request to show the window again.
    bool exit_on_close = true;
    /// For unattended runs: closes the window this long after the start.
    std::optional<Duration> close_after;
};

/// The whole state of the window. Screens only read it; `update` alone changes it.
struct App {
    App(link::LinkShared& shared, ClosePolicy policy, Instant now);

    /// Takes one message, sends the commands that it calls for, and says what the toolkit is to do.
    Effect update(const Message& message, Instant now);

    /// Previews want four ticks a second; nothing else does.
    Duration tick_period() const { return shows_previews() ? 250ms : 1s; }
    bool shows_previews() const { return window_open && tab == Tab::Streams; }
    bool has_club() const { return !snapshot.club_entry.id.empty(); }
    /// An account without a club can only set one up, or change settings.
    bool offers(Tab wanted) const { return has_club() || wanted == Tab::Club || wanted == Tab::Settings; }
    bool can_submit_auth() const;

    /// Says so in a toast when the station has too many commands waiting. A request to quit always goes, and so does
    /// the answer to a request to show the window. Dropped without a word when the link has ended, which also ends
    /// the window.
    void send_command(link::Command command) const;

    /// A list that came only in part is not saved, or the part would replace the whole.
    bool refuses_partial(std::string_view list) const;

    link::LinkShared& link;
    ClosePolicy close_policy;
    Instant started;
    bool window_open = true;
    bool move_prompt_shown = false;
    Tab tab = Tab::Streams;

    /// The station's state as of the last tick.
    link::Snapshot snapshot;

    std::string signin_email;
    std::string signin_password;
    std::string signup_courts;
    bool show_password = false;
    bool register_mode = false;
    bool confirm_sign_out = false;

    PreviewImages preview_images;
    std::uint64_t redraws = 0;  ///< how often the window has been drawn, as the toolkit counts it
    bool show_button_log = false;
    std::optional<GoLiveForm> go_live_form;
    std::optional<QrDialog> qr_dialog;

    ClubEdit club_edit;
    std::uint64_t address_edit_count = 0;
    std::uint64_t applied_pick_seq = 0;
    std::string places_session;

    std::vector<CourtRow> court_rows;
    std::vector<SponsorRow> sponsor_rows;
    std::uint64_t sponsor_rows_revision = 0;  ///< Grows whenever a position may have come to mean another sponsor.
    std::vector<link::CameraEntry> camera_edits;
    link::TextPairs mapping_edits;
};

}  // namespace mavlix::ui
