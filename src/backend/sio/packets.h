#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Socket.IO packets inside Engine.IO 4, one to each WebSocket text.
namespace mavlix::backend::sio {

inline constexpr std::string_view ping = "2";
inline constexpr std::string_view pong = "3";

/// The backend's REST address without its "/api".
std::string socket_base_url(std::string_view backend_url);

/// Where the WebSocket of a `socket_base_url` is.
std::string socket_url(std::string_view base_url);

/// Reads the server's first packet for the longest time that may pass between its pings. None when it is no such
/// packet.
std::optional<Duration> parse_open_packet(std::string_view text);

/// A message from the server. With an `ack_id` it asks for an answer.
struct Event {
    std::string name;
    Json payload;
    std::optional<std::uint64_t> ack_id;

    bool operator==(const Event&) const = default;
};

/// The server's answer to an event of ours.
struct Ack {
    std::uint64_t id = 0;
    Json::array_t arguments;

    bool operator==(const Ack&) const = default;
};

using Packet = std::variant<Event, Ack>;

/// Writes the packets of one namespace, and recognises those that are meant for it.
class Namespace {
public:
    explicit Namespace(std::string_view name = "/");

    /// A null `auth` sends none.
    std::string connect_packet(const Json& auth) const;
    std::string disconnect_packet() const;
    std::string event_packet(std::string_view name, const Json& payload,
                             std::optional<std::uint64_t> ack_id = {}) const;
    std::string ack_packet(std::uint64_t id, const Json& answer) const;

    /// The session id, or the reason for a refusal. None when the text is no reply to `connect_packet`.
    std::optional<Result<std::string>> parse_connect_reply(std::string_view text) const;

    bool is_disconnect(std::string_view text) const;

    /// None for anything but a well-formed event or acknowledgement.
    std::optional<Packet> parse_packet(std::string_view text) const;

private:
    std::optional<std::string_view> body_of(std::string_view kind, std::string_view text) const;

    std::string name_;    // empty for the default namespace, which packets do not name
    std::string prefix_;  // the name and its comma
};

}  // namespace mavlix::backend::sio
