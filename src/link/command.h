#pragma once

#include "link/snapshot.h"

#include <variant>

// What the operator can ask of the service. Nothing is sent in answer: the outcome shows in the next `Snapshot`.
namespace mavlix::link {

struct SaveClip {
    CourtPort port = 0;
    bool operator==(const SaveClip&) const = default;
};

struct SetProtocol {
    std::string protocol;
    bool operator==(const SetProtocol&) const = default;
};

struct SetPrivacy {
    std::string privacy;
    bool operator==(const SetPrivacy&) const = default;
};

struct SetPreviewMode {
    std::string mode;
    bool operator==(const SetPreviewMode&) const = default;
};

struct RestartStreams {
    bool operator==(const RestartStreams&) const = default;
};

struct Discover {
    bool operator==(const Discover&) const = default;
};

// The most entries of each list that the station keeps: far more than any club has, so that the largest state fits in
// one frame to the window, and a list costs no more than a small club's files.
namespace list_bounds {
inline constexpr std::size_t cameras = 1000;
inline constexpr std::size_t mappings = 1000;
inline constexpr std::size_t courts = 200;
inline constexpr std::size_t sponsors = 200;
}  // namespace list_bounds

/// A list that a command carries, read no further than its bound: what comes beyond is passed over unread and
/// only marks the list as too long, so that a huge command costs no more than its frame.
template <class T, std::size_t Bound>
struct BoundedList {
    static constexpr std::size_t bound = Bound;
    std::vector<T> items;
    bool too_long = false;
    bool operator==(const BoundedList&) const = default;
};

/// Adds or replaces these cameras; the others stay.
struct SaveCameras {
    BoundedList<CameraEntry, list_bounds::cameras> cameras;
    bool operator==(const SaveCameras&) const = default;
};

/// Replaces all mappings with these pairs of court id and camera host name.
struct SaveMappings {
    BoundedList<std::pair<std::string, std::string>, list_bounds::mappings> mappings;
    bool operator==(const SaveMappings&) const = default;
};

/// An empty id asks for a new court.
struct SaveCourt {
    std::string id;
    std::string name;
    std::string button;
    bool operator==(const SaveCourt&) const = default;
};

struct DeleteCourt {
    std::string id;
    bool operator==(const DeleteCourt&) const = default;
};

/// An empty id asks for a new sponsor. The image is a file on this machine.
struct SaveSponsor {
    std::string id;
    std::string name;
    std::string court_id;
    std::optional<std::string> image_path;
    bool operator==(const SaveSponsor&) const = default;
};

struct DeleteSponsor {
    std::string id;
    bool operator==(const DeleteSponsor&) const = default;
};

struct GoLive {
    CourtPort port = 0;
    std::uint64_t duration_min = 0;
    std::string tournament;
    std::string description;
    bool scoreboard = false;
    std::string sport_type;
    bool operator==(const GoLive&) const = default;
};

struct StopLive {
    CourtPort port = 0;
    bool operator==(const StopLive&) const = default;
};

struct SignIn {
    std::string email;
    std::string password;
    bool operator==(const SignIn&) const = default;
};

struct SignUp {
    std::string email;
    std::string password;
    std::uint32_t courts = 0;
    bool operator==(const SignUp&) const = default;
};

struct ForgotPassword {
    std::string email;
    bool operator==(const ForgotPassword&) const = default;
};

struct SignOut {
    bool operator==(const SignOut&) const = default;
};

struct SaveClub {
    std::string name;
    std::string address;
    std::string lat;
    std::string lng;
    std::optional<std::string> image_path;
    bool operator==(const SaveClub&) const = default;
};

/// `session` ties the searches to the pick that ends them, which is how the Places API bills.
struct SearchAddress {
    std::string text;
    std::string session;
    bool operator==(const SearchAddress&) const = default;
};

struct PickAddress {
    std::string place_id;
    std::string session;
    bool operator==(const PickAddress&) const = default;
};

/// What the window draws with.
struct WindowInfo {
    std::string backend;
    std::string adapter;
    bool operator==(const WindowInfo&) const = default;
};

struct Restart {
    bool operator==(const Restart&) const = default;
};

struct MoveToApplications {
    bool operator==(const MoveToApplications&) const = default;
};

struct Asked {
    bool operator==(const Asked&) const = default;
};

struct Answered {
    std::string text;
    bool operator==(const Answered&) const = default;
};

using MoveAnswer = std::variant<Asked, Answered>;

/// How far the question whether to move to the Applications folder has come.
struct MoveQuestion {
    MoveAnswer answer;
    bool operator==(const MoveQuestion&) const = default;
};

struct Quit {
    bool operator==(const Quit&) const = default;
};

/// The window's answer to a snapshot that asked it to show itself, sent from its own thread once it has. It goes no
/// further than the link: the service tells a hung window by its absence.
struct Shown {
    bool operator==(const Shown&) const = default;
};

using Command = std::variant<SaveClip, SetProtocol, SetPrivacy, SetPreviewMode, RestartStreams, Discover, SaveCameras,
                             SaveMappings, SaveCourt, DeleteCourt, SaveSponsor, DeleteSponsor, GoLive, StopLive, SignIn,
                             SignUp, ForgotPassword, SignOut, SaveClub, SearchAddress, PickAddress, WindowInfo, Restart,
                             MoveToApplications, MoveQuestion, Quit, Shown>;

}  // namespace mavlix::link
