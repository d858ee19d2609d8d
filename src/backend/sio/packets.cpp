/*
 * Translates between WebSocket texts and packets by matching and stripping prefixes. `Namespace`
 * writes a kind, its own prefix, an optional id and JSON. Reading goes the other way: `body_of`
 * strips the kind and prefix, `parse_body` splits id from JSON, and `to_event` or `to_ack` checks
 * the shape. A text that fails a step gives none instead of an error, so the caller can try
 * another reading of it. The helpers return views into the caller's text, which must outlive them.
 */
#include "backend/sio/packets.h"

#include "base/text.h"

#include <algorithm>

namespace mavlix::backend::sio {
namespace {

namespace kind {
// The leading 4 is Engine.IO's message type and the second digit is Socket.IO's own type. No kind
// is a prefix of another, so the order in which they are tested does not matter.
constexpr std::string_view open = "0";
constexpr std::string_view connect = "40";
constexpr std::string_view disconnect = "41";
constexpr std::string_view event = "42";
constexpr std::string_view ack = "43";
constexpr std::string_view connect_error = "44";
}  // namespace kind

constexpr Duration default_ping_interval = 25s;
constexpr Duration default_ping_timeout = 20s;
constexpr Duration longest_ping_wait = std::chrono::years{1};  // keeps the sum within the clock's range

// Strips repeats too. The suffix must not be empty, or the loop would not end.
std::string_view without_trailing(std::string_view text, std::string_view suffix) {
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

Duration duration_or(const Json& milliseconds, Duration fallback) {
    const auto count = json_unsigned(milliseconds);
    // The cap is applied while the count is still unsigned; a huge value converted first could
    // turn negative.
    return count ? Duration{std::min<std::uint64_t>(*count, longest_ping_wait.count())} : fallback;
}

/// What follows the namespace in an event or an acknowledgement.
struct Body {
    std::optional<std::uint64_t> id;
    Json data;
};

// Splits `17["a"]` into id 17 and the array `["a"]`; without leading digits there is no id.
std::optional<Body> parse_body(std::string_view text) {
    const std::string_view digits{text.begin(), std::ranges::find_if_not(text, is_digit)};
    const auto id = parse_integer<std::uint64_t>(digits);
    auto data = parse_json(text.substr(digits.size()));
    // Digits that give no number, such as an id beyond 64 bits, reject the whole packet, since
    // dropping the id would lose the request for an answer.
    if (!data || (!id && !digits.empty())) return std::nullopt;
    return Body{id, std::move(*data)};
}

// Only the first argument after the name becomes the payload: `["score",5,6]` gives "score" with
// 5. A lone name has a null payload.
std::optional<Packet> to_event(Body body) {
    auto& items = body.data;
    if (!items.is_array() || items.empty() || !items[0].is_string()) return std::nullopt;
    return Event{items[0].get<std::string>(), items.size() > 1 ? std::move(items[1]) : Json(), body.id};
}

std::optional<Packet> to_ack(const Body& body) {
    if (!body.id) return std::nullopt;
    return Ack{*body.id, json_array_or_empty(body.data)};
}

}  // namespace

std::string socket_base_url(std::string_view backend_url) {
    return std::string{without_trailing(without_trailing(backend_url, "/"), "/api")};
}

std::string socket_url(std::string_view base_url) {
    constexpr std::string_view http = "http";
    std::string url{without_trailing(base_url, "/")};
    if (url.starts_with("https://") || url.starts_with("http://")) url.replace(0, http.size(), "ws");
    return url + "/socket.io/?EIO=4&transport=websocket";
}

std::optional<Duration> parse_open_packet(std::string_view text) {
    if (!text.starts_with(kind::open)) return std::nullopt;
    const auto terms = parse_json(text.substr(kind::open.size()));
    if (!terms) return std::nullopt;
    // Each term falls back on its own. With both absent the result is 25 s + 20 s = 45 s.
    return duration_or(json_field(*terms, "pingInterval"), default_ping_interval) +
           duration_or(json_field(*terms, "pingTimeout"), default_ping_timeout);
}

// "/" and "" both give an empty prefix, while "/court" gives "/court,". The prefix is built from
// `name_`, which must therefore stay declared before it.
Namespace::Namespace(std::string_view name)
    : name_{name == "/" ? "" : name}, prefix_{name_.empty() ? "" : name_ + ','} {}

std::string Namespace::connect_packet(const Json& auth) const {
    return fmt::format("{}{}{}", kind::connect, prefix_, auth.is_null() ? "" : json_text(auth));
}

std::string Namespace::disconnect_packet() const { return fmt::format("{}{}", kind::disconnect, prefix_); }

// For "/court" and id 7 this gives `42/court,7["score",5]`.
std::string Namespace::event_packet(std::string_view name, const Json& payload,
                                    std::optional<std::uint64_t> ack_id) const {
    return fmt::format("{}{}{}{}", kind::event, prefix_, ack_id ? std::to_string(*ack_id) : "",
                       json_text(Json::array({name, payload})));
}

// The answer becomes the one item of an array, even when it is an array itself: `[1,2]` is sent as
// `[[1,2]]`.
std::string Namespace::ack_packet(std::uint64_t id, const Json& answer) const {
    return fmt::format("{}{}{}[{}]", kind::ack, prefix_, id, json_text(answer));
}

// The outer optional tells whether this is a reply at all, the inner result whether it was
// accepted. Broken JSON is read as null, so an acceptance without a "sid" still succeeds, with an
// empty id.
std::optional<Result<std::string>> Namespace::parse_connect_reply(std::string_view text) const {
    const auto member = [](std::string_view body, std::string_view key) {
        return json_string(json_field(parse_json(body).value_or(Json()), key));
    };
    if (const auto body = body_of(kind::connect, text)) return member(*body, "sid").value_or("");
    if (const auto body = body_of(kind::connect_error, text))
        return fail(member(*body, "message").value_or("connect refused"));
    return std::nullopt;
}

bool Namespace::is_disconnect(std::string_view text) const {
    return text.starts_with(kind::disconnect) && text.substr(kind::disconnect.size()).starts_with(name_);
}

// The default namespace has an empty prefix, so `42/court,["x"]` gets past `body_of` there; it is
// then refused because `/court,["x"]` is not JSON.
std::optional<Packet> Namespace::parse_packet(std::string_view text) const {
    if (const auto body = body_of(kind::event, text)) return parse_body(*body).and_then(to_event);
    return body_of(kind::ack, text).and_then(parse_body).and_then(to_ack);
}

std::optional<std::string_view> Namespace::body_of(std::string_view kind, std::string_view text) const {
    if (!text.starts_with(kind) || !text.substr(kind.size()).starts_with(prefix_)) return std::nullopt;
    return text.substr(kind.size() + prefix_.size());
}

}  // namespace mavlix::backend::sio
