#include "link/wire/messages.h"

#include "base/json_form.h"
#include "link/wire/little_endian.h"

#include <functional>

namespace mavlix {

template <class T, std::size_t Bound>
struct Form<link::BoundedList<T, Bound>> {
    using List = link::BoundedList<T, Bound>;

    static void write(const List& list, std::string& out) { write_form(list.items, out); }

    static bool read(JsonReader& in, List& list) {
        if (!in.take('[')) return false;
        if (in.take(']')) return true;
        do {
            if (list.items.size() == Bound) {
                list.too_long = true;
                if (!in.skip_value()) return false;
            } else if (!read_form(in, list.items.emplace_back())) {
                return false;
            }
        } while (in.take(','));
        return in.take(']');
    }
};

}  // namespace mavlix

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
                       places_available, updater, partial))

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
MAVLIX_DESCRIBE_CASE(Shown)

namespace {

/// Cuts lists and texts from the back, the longest first, until the snapshot fits, and names each member that it cut.
class Trim {
public:
    explicit Trim(Snapshot& snapshot) : snapshot_{snapshot} {}

    /// False when nothing is left to cut.
    bool cut_the_longest() {
        Longest longest;
        boost::mp11::mp_for_each<FieldsOf<Snapshot>>([&](auto field) {
            auto& value = snapshot_.*field.pointer;
            if (static_cast<const void*>(&value) != &snapshot_.partial) consider(longest, field.name, value);
        });
        if (!longest.cut) return false;
        longest.cut();
        if (std::ranges::find(snapshot_.partial, longest.name) == snapshot_.partial.end())
            snapshot_.partial.emplace_back(longest.name);
        return true;
    }

private:
    struct Longest {
        std::size_t size = 0;
        std::function<void()> cut;
        std::string_view name;  ///< Of the snapshot's member that holds it.
    };

    /// A list or a text is cut as a whole; a record, such as the club's entry, by its texts.
    template <class Value>
    static void consider(Longest& longest, std::string_view name, Value& value) {
        if constexpr (is_optional<Value>) {
            if (value) consider(longest, name, *value);
        } else if constexpr (boost::describe::has_describe_members<Value>::value) {
            boost::mp11::mp_for_each<FieldsOf<Value>>(
                [&](auto field) { consider(longest, name, value.*field.pointer); });
        } else if constexpr (
            requires {
                value.size();
                value.begin()->first;
            } || requires { value.emplace_back(); } || std::same_as<Value, std::string>) {
            if (value.empty()) return;
            const auto size = json_of(value).size();
            if (size <= longest.size) return;
            longest = {size, [&value] { halve(value); }, name};
        }
    }

    static void halve(std::string& text) { text.resize(first_characters(text, count_characters(text) / 2).size()); }

    template <class List>
    static void halve(List& list) {
        auto end = list.begin();
        std::advance(end, list.size() / 2);
        list.erase(end, list.end());
    }

    Snapshot& snapshot_;
};

}  // namespace

std::string bounded_text(std::string text) {
    if (count_characters(text) <= max_text_characters) return text;
    return std::string{first_characters(text, max_text_characters - 1)} + "\u2026";
}

std::string encode_snapshot(const Snapshot& snapshot) {
    auto body = json_of(snapshot);
    if (body.size() <= max_frame_body) return body;
    // The lists are bounded, so only texts stored before their limits, or many of the widest characters, come here.
    Snapshot cut{snapshot};
    Trim trim{cut};
    while (trim.cut_the_longest())
        if (body = json_of(cut); body.size() <= max_frame_body) return body;
    return json_of(cut);
}

std::optional<Snapshot> decode_snapshot(std::string_view body) { return parse_form<Snapshot>(body); }

std::string encode_command(const Command& command) { return json_of(command); }

std::optional<Command> decode_command(std::string_view body) { return parse_form<Command>(body); }

std::string encode_preview(const PreviewMessage& preview) {
    return to_little_endian(preview.port).append(preview.image);
}

std::optional<PreviewMessage> decode_preview(std::string_view body) {
    if (body.size() <= sizeof(CourtPort)) return std::nullopt;
    return PreviewMessage{from_little_endian<CourtPort>(body), body.substr(sizeof(CourtPort))};
}

}  // namespace mavlix::link
