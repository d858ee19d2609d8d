#include "link/wire/messages.h"

#include "link/wire/json_form.h"
#include "link/wire/little_endian.h"

namespace mavlix::link {

// These lists are the wire format: their names are the keys, in this order.

BOOST_DESCRIBE_ENUM(TileStatus, Connecting, Live, Reconnecting, Down, GaveUp)
BOOST_DESCRIBE_ENUM(ToastKind, Info, Success, Error)

BOOST_DESCRIBE_STRUCT(ScoreboardTile, (), (otp, sport, url))
BOOST_DESCRIBE_STRUCT(Tile, (), (port, court, court_id, status, detail, last_clip, live, watch_url, scoreboard))
BOOST_DESCRIBE_STRUCT(Toast, (), (text, kind, until_ms))
BOOST_DESCRIBE_STRUCT(CameraEntry, (), (hostname, port, username, password))
BOOST_DESCRIBE_STRUCT(SponsorEntry, (), (id, name, court_id, image_path))
BOOST_DESCRIBE_STRUCT(ClubEntry, (), (id, name, address, lat, lng, logo_path))
BOOST_DESCRIBE_STRUCT(AddressPick, (), (seq, address, lat, lng))
BOOST_DESCRIBE_STRUCT(Outside, (), (from, read_only, replaces))
BOOST_DESCRIBE_STRUCT(UpdaterView, (), (status, progress))
BOOST_DESCRIBE_STRUCT(Snapshot, (),
                      (club, version, encoder, protocol, privacy, preview_mode, notifications, tiles, button_log,
                       toasts, service_stopped, show_requested, outside_applications, cameras, discovered, discovering,
                       courts, court_buttons, court_limit, sponsors, sponsor_limit, mappings, signed_in, user_email,
                       auth_message, auth_busy, club_entry, club_busy, address_suggestions, address_pick,
                       places_available, updater))

MAVLIX_DESCRIBE_CASE(Asked)
MAVLIX_DESCRIBE_CASE(Answered, text)

MAVLIX_DESCRIBE_CASE(SaveClip, port)
MAVLIX_DESCRIBE_CASE(SetProtocol, protocol)
MAVLIX_DESCRIBE_CASE(SetPrivacy, privacy)
MAVLIX_DESCRIBE_CASE(SetPreviewMode, mode)
MAVLIX_DESCRIBE_CASE(RestartStreams)
MAVLIX_DESCRIBE_CASE(Discover)
MAVLIX_DESCRIBE_CASE(SaveCameras, cameras)
MAVLIX_DESCRIBE_CASE(SaveMappings, mappings)
MAVLIX_DESCRIBE_CASE(SaveCourt, id, name, button)
MAVLIX_DESCRIBE_CASE(DeleteCourt, id)
MAVLIX_DESCRIBE_CASE(SaveSponsor, id, name, court_id, image_path)
MAVLIX_DESCRIBE_CASE(DeleteSponsor, id)
MAVLIX_DESCRIBE_CASE(GoLive, port, duration_min, tournament, description, scoreboard, sport_type)
MAVLIX_DESCRIBE_CASE(StopLive, port)
MAVLIX_DESCRIBE_CASE(SignIn, email, password)
MAVLIX_DESCRIBE_CASE(SignUp, email, password, courts)
MAVLIX_DESCRIBE_CASE(ForgotPassword, email)
MAVLIX_DESCRIBE_CASE(SignOut)
MAVLIX_DESCRIBE_CASE(SaveClub, name, address, lat, lng, image_path)
MAVLIX_DESCRIBE_CASE(SearchAddress, text, session)
MAVLIX_DESCRIBE_CASE(PickAddress, place_id, session)
MAVLIX_DESCRIBE_CASE(WindowInfo, backend, adapter)
MAVLIX_DESCRIBE_CASE(Restart)
MAVLIX_DESCRIBE_CASE(MoveToApplications)
MAVLIX_DESCRIBE_CASE(MoveQuestion, answer)
MAVLIX_DESCRIBE_CASE(Quit)

namespace {

// Peers fill most of a snapshot, and the window refuses a frame of more than 16 MiB: with every list at its longest and
// every character escaped to six bytes, these keep the whole below 13 MB.
constexpr std::size_t max_entries = 128;

/// Static members, so that each overload sees all the others whatever their order.
struct Bounds {
    template <class T>
    static void apply(T&) {}

    static void apply(std::string& text) { text = bounded_text(std::move(text)); }

    template <class T>
    static void apply(std::optional<T>& value) {
        if (value) apply(*value);
    }

    template <class First, class Second>
    static void apply(std::pair<First, Second>& pair) {
        apply(pair.first);
        apply(pair.second);
    }

    template <class List>
        requires requires(List list) { list.resize(0); }
    static void apply(List& list) {
        if (list.size() > max_entries) list.resize(max_entries);
        for (auto& entry : list) apply(entry);
    }

    template <class Key, class T>
    static void apply(std::map<Key, T>& map) {
        while (map.size() > max_entries) map.erase(std::prev(map.end()));
        for (auto& [key, value] : map) apply(value);
    }

    template <class Record>
        requires boost::describe::has_describe_members<Record>::value
    static void apply(Record& record) {
        boost::mp11::mp_for_each<FieldsOf<Record>>([&](auto field) { apply(record.*field.pointer); });
    }
};

}  // namespace

std::string bounded_text(std::string text) {
    if (count_characters(text) <= max_text_characters) return text;
    return std::string{first_characters(text, max_text_characters - 1)} + "\u2026";
}

Snapshot bounded_for_the_link(Snapshot snapshot) {
    Bounds::apply(snapshot);
    return snapshot;
}

std::string encode_snapshot(const Snapshot& snapshot) { return json_text(write_form(bounded_for_the_link(snapshot))); }

std::optional<Snapshot> decode_snapshot(std::string_view body) { return parse_form<Snapshot>(body); }

std::string encode_command(const Command& command) { return json_text(write_form(command)); }

std::optional<Command> decode_command(std::string_view body) { return parse_form<Command>(body); }

std::string encode_preview(const PreviewMessage& preview) {
    return to_little_endian(preview.port).append(preview.image);
}

std::optional<PreviewMessage> decode_preview(std::string_view body) {
    if (body.size() <= sizeof(CourtPort)) return std::nullopt;
    return PreviewMessage{from_little_endian<CourtPort>(body), body.substr(sizeof(CourtPort))};
}

}  // namespace mavlix::link
