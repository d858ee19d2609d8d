#pragma once

#include "base/clock.h"
#include "link/snapshot.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::link {

/// The part of a `Snapshot` that mirrors the settings store.
struct CachedClubData {
    ClubEntry club_entry;
    std::string privacy;
    std::string protocol;
    std::vector<CameraEntry> cameras;
    TextPairs courts;
    TextPairs mappings;
    TextPairs court_buttons;
    std::vector<SponsorEntry> sponsors;
    std::string preview_mode;
    bool places_available = false;
    std::optional<std::uint64_t> court_limit;
    std::optional<std::uint64_t> sponsor_limit;
};

class UiState;

/// Keeps a busy flag of the state set until it is destroyed, however the work that it covers ends: a panic included.
class [[nodiscard]] BusyMark {
public:
    BusyMark(UiState& ui, bool Snapshot::* flag);
    ~BusyMark();
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    UiState& ui_;
    bool Snapshot::* flag_;
};

/// What the window shows. The service's components write to theirs from any thread, and the link keeps the window's
/// own up to date. Each operation is one short step under the lock, so no reader sees half a change.
/// The setters are where peers' texts come in, so a text that is only shown is cut here; what the window can save
/// back (cameras, mappings, courts, sponsors, the club) is kept whole.
class UiState {
public:
    Snapshot snapshot() const;

    /// The state as it stands after `count` changes, the first being 1.
    struct Change {
        std::uint64_t count;
        /// Encoded under the lock, since a copy would cost as much again. The lists are bounded, so only texts stored
        /// before their limits can make it too long for a frame, and cut it down.
        std::string state;
    };

    /// The state, when a change has been made to it since `changes`: a reader that looks often encodes only what may
    /// have changed.
    std::optional<Change> changed_since(std::uint64_t changes) const;

    /// Makes every link send the state again, changed or not: the answer to a command that ended as the last one did.
    void request_resend() { ++resend_requests_; }
    std::uint64_t resend_requests() const { return resend_requests_; }

    // The station.
    void set_startup_info(std::string club);
    void set_notifications(std::string text);
    void set_encoder(std::string encoder) { edit()->encoder = std::move(encoder); }
    void mark_service_stopped() { edit()->service_stopped = true; }
    /// Asks every link to raise its window once: each counts the requests it has passed on, so none is lost to
    /// another link, or to a snapshot that was on its way.
    void request_show() { ++show_requests_; }
    std::uint64_t show_requests() const { return show_requests_; }
    /// In the window: the request that came in a snapshot has been carried out.
    void clear_show_request() { edit()->show_requested = false; }
    void set_updater_status(std::string status);
    void set_updater_progress(std::uint8_t percent);
    void clear_updater_status() { edit()->updater.reset(); }

    /// Shows an error for seven seconds from now, anything else for three.
    void show_toast(std::string text, ToastKind kind);
    /// On the monotonic clock, which every process of the machine reads alike, so that a clock set back keeps no
    /// toast up.
    void push_toast(std::string text, ToastKind kind, Instant now, Duration duration);
    void expire_toasts(Instant now);
    void push_button_log(std::string text, bool is_notice);

    // The tiles. A change for a port that has none is dropped.
    void set_tiles(std::vector<Tile> tiles);
    /// Without a detail, the tile keeps the one it has.
    void set_tile_status(CourtPort port, TileStatus status, std::optional<std::string> detail);
    void set_tile_last_clip(CourtPort port, WallTime saved);
    void set_tile_live(CourtPort port, bool live, std::optional<std::string> watch_url);
    void set_tile_scoreboard(CourtPort port, std::optional<ScoreboardTile> scoreboard);
    /// What to call the court in a message to the operator.
    std::string court_label(CourtPort port) const;

    // The club's set-up.
    void apply_cached_club_data(CachedClubData data);
    void set_protocol(std::string protocol) { edit()->protocol = std::move(protocol); }
    void set_privacy(std::string privacy) { edit()->privacy = std::move(privacy); }
    void set_preview_mode(std::string mode) { edit()->preview_mode = std::move(mode); }
    void start_discovering() { edit()->discovering = true; }
    void set_discovered(std::vector<CameraEntry> found);
    void set_cameras(std::vector<CameraEntry> cameras);
    void set_mappings(TextPairs mappings);
    BusyMark hold_club_busy() { return {*this, &Snapshot::club_busy}; }
    void set_address_suggestions(TextPairs places);
    void set_address_pick(std::string address, double latitude, double longitude);

    // The account.
    /// Who is signed in at start-up: nobody when the address is empty.
    void set_account(std::string email, std::optional<std::string> message);
    void mark_auth_busy() { edit()->auth_busy = true; }
    BusyMark hold_auth_busy() { return {*this, &Snapshot::auth_busy}; }
    void set_auth_message(std::string message);
    void set_signed_in(std::string club, std::string_view email);
    void set_sign_in_refused(std::string message);
    /// Forgets everything but the version and the encoder.
    void reset_account_state();

    /// Takes over what the service sent. The window's own toasts stay, and so does a request to show it
    /// until `clear_show_request`.
    void apply_snapshot(Snapshot received);

private:
    friend BusyMark;

    /// The state under the lock, with the change that is to be made counted.
    class [[nodiscard]] Edit {
    public:
        explicit Edit(UiState& ui) : lock_{ui.mutex_}, state_{ui.state_} { ++ui.changes_; }
        Snapshot* operator->() const { return &state_; }
        Snapshot& operator*() const { return state_; }

    private:
        std::scoped_lock<std::mutex> lock_;
        Snapshot& state_;
    };

    Edit edit() { return Edit{*this}; }

    template <class Change>
    void change_tile(CourtPort port, Change change);

    mutable std::mutex mutex_;
    Snapshot state_;
    std::uint64_t changes_ = 1;           ///< Under `mutex_`.
    std::vector<Toast> received_toasts_;  ///< In the last snapshot applied; under `mutex_`.
    std::atomic<std::uint64_t> resend_requests_ = 0;
    std::atomic<std::uint64_t> show_requests_ = 0;
};

}  // namespace mavlix::link
