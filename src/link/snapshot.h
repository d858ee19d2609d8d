#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The names of these fields are also their keys on the link: see wire/messages.cpp.
namespace mavlix::link {

/// The local port of a court's stream, by which its tile, its preview and its commands are addressed.
using CourtPort = std::uint16_t;

/// Rows of an id and a text that goes with it.
using TextPairs = std::vector<std::pair<std::string, std::string>>;

enum class TileStatus { Connecting, Live, Reconnecting, Down, GaveUp };

/// The scoreboard session that is attached to a court.
struct ScoreboardTile {
    std::string otp;
    std::string sport;
    std::string url;

    bool operator==(const ScoreboardTile&) const = default;
};

/// One court's stream as the operator sees it.
struct Tile {
    CourtPort port = 0;
    std::string court;
    std::string court_id;
    TileStatus status = TileStatus::Connecting;
    std::string detail;
    std::optional<std::string> last_clip;  ///< When it was saved, in local time.
    bool live = false;                     ///< On YouTube; `TileStatus::Live` only means recording.
    std::optional<std::string> watch_url;
    std::optional<ScoreboardTile> scoreboard;

    bool operator==(const Tile&) const = default;
};

enum class ToastKind { Info, Success, Error };

/// A notice that shows for a few seconds.
struct Toast {
    std::string text;
    ToastKind kind = ToastKind::Info;
    std::uint64_t until_ms = 0;  ///< On the monotonic clock.

    bool operator==(const Toast&) const = default;
};

/// A camera and its login. What is not known is empty.
struct CameraEntry {
    std::string hostname;
    std::string port;
    std::string username;
    std::string password;

    bool operator==(const CameraEntry&) const = default;
};

/// A sponsor, with its image if the station has a copy.
struct SponsorEntry {
    std::string id;
    std::string name;
    std::string court_id;
    std::optional<std::string> image_path;

    bool operator==(const SponsorEntry&) const = default;
};

/// What the club editor starts from. The id is empty while the account has no club.
struct ClubEntry {
    std::string id;
    std::string name;
    std::string address;
    std::string lat;
    std::string lng;
    std::optional<std::string> logo_path;

    bool operator==(const ClubEntry&) const = default;
};

/// The address last picked from the suggestions. `seq` counts the picks, so that a repeated one shows too.
struct AddressPick {
    std::uint64_t seq = 0;
    std::string address;
    std::string lat;
    std::string lng;

    bool operator==(const AddressPick&) const = default;
};

/// The notice that the program runs from outside the Applications folder.
struct Outside {
    std::string from;
    bool read_only = false;
    bool replaces = false;

    bool operator==(const Outside&) const = default;
};

/// What the updater is doing.
struct UpdaterView {
    std::string status;
    std::uint8_t progress = 0;  ///< Percent.

    bool operator==(const UpdaterView&) const = default;
};

/// Everything that the window shows, but for the previews.
struct Snapshot {
    std::string club;
    std::string version;
    std::string encoder;
    std::string protocol;
    std::string privacy;
    std::string preview_mode;
    std::string notifications;
    std::map<CourtPort, Tile> tiles;
    std::deque<std::pair<std::string, bool>> button_log;  ///< Newest first. True marks a notice, false a press.
    std::vector<Toast> toasts;                            ///< Oldest first.
    bool service_stopped = false;
    bool show_requested = false;
    std::optional<Outside> outside_applications;
    std::vector<CameraEntry> cameras;
    std::vector<CameraEntry> discovered;  ///< Without those that are in `cameras`.
    bool discovering = false;
    TextPairs courts;         ///< Court id and name.
    TextPairs court_buttons;  ///< Court id and button number.
    std::optional<std::uint64_t> court_limit;
    std::vector<SponsorEntry> sponsors;
    std::optional<std::uint64_t> sponsor_limit;
    TextPairs mappings;  ///< Court id and camera host name.
    bool signed_in = false;
    std::string user_email;
    std::string auth_message;
    bool auth_busy = false;
    ClubEntry club_entry;
    bool club_busy = false;
    TextPairs address_suggestions;  ///< Place id and text.
    std::optional<AddressPick> address_pick;
    bool places_available = false;
    std::optional<UpdaterView> updater;
    /// The keys of the lists that came only in part, since the whole would not fit in a frame, or the store holds more
    /// than a command may save. The window saves no list of these, or it would store the part as the whole.
    std::vector<std::string> partial;

    bool operator==(const Snapshot&) const = default;
};

}  // namespace mavlix::link
