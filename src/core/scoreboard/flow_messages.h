#pragma once

#include "base/logger.h"
#include "core/scoreboard/session.h"

#include <compare>
#include <variant>
#include <vector>

// What goes into the scoreboard flow, and what comes out of it.
namespace mavlix::core::scoreboard {

namespace timer {

/// A session has waited long enough for the socket.
struct Registration {
    std::uint16_t port;
    std::uint64_t sequence;

    auto operator<=>(const Registration&) const = default;
};

/// A registration has waited long enough for its answer.
struct Ack {
    std::uint64_t id;

    auto operator<=>(const Ack&) const = default;
};

struct Retry {
    auto operator<=>(const Retry&) const = default;
};

struct Heartbeat {
    auto operator<=>(const Heartbeat&) const = default;
};

}  // namespace timer

/// At most one timer runs for each key.
using TimerKey = std::variant<timer::Registration, timer::Ack, timer::Retry, timer::Heartbeat>;

namespace input {

struct StartSession {
    StartRequest request;
};

/// The backend's answer to `StartSessionRest`.
struct StartResult {
    std::uint16_t port;
    Result<Json> result;
};

/// The overlay bridge's answer to `AttachOverlay`.
struct OverlayResult {
    std::string session_id;
    Result<PictureSize> size;
};

struct Connected {};

struct Disconnected {
    std::string reason;
};

/// The first argument of the answer to `EmitWithAck`; null when it has none.
struct Ack {
    std::uint64_t id;
    Json answer;
};

struct Timer {
    TimerKey key;
};

struct ScoreState {
    Json event;
};

struct ScoreError {
    Json event;
};

struct EndSession {
    std::uint16_t port;
};

/// `EndSessionRest` failed.
struct EndFailed {
    std::string session_id;
    std::string error;
};

}  // namespace input

using FlowInput =
    std::variant<input::StartSession, input::StartResult, input::OverlayResult, input::Connected, input::Disconnected,
                 input::Ack, input::Timer, input::ScoreState, input::ScoreError, input::EndSession, input::EndFailed>;

namespace action {

struct StartSessionRest {
    Json body;
    std::uint16_t port;
};

struct EndSessionRest {
    std::string session_id;
};

struct AttachOverlay {
    std::string session_id;
    std::string url;
};

struct DetachOverlay {
    std::string session_id;
};

struct RefreshOverlay {
    std::string session_id;
    std::optional<std::string> updated_at;
};

/// Open the socket, which then reconnects by itself.
struct Connect {};

struct Disconnect {};

struct Emit {
    std::string event;
    Json payload;
};

struct EmitWithAck {
    std::string event;
    Json payload;
    std::uint64_t ack_id;
};

struct ScheduleTimer {
    TimerKey key;
    Duration delay;
};

struct CancelTimer {
    TimerKey key;
};

/// The one answer to a `StartSession`.
struct StartOutcome {
    std::uint16_t port;
    Result<ScoreboardSession> session;
};

struct SessionEnded {
    std::uint16_t port;
};

/// Show the operator an error.
struct Notify {
    std::string message;
};

}  // namespace action

using FlowAction = std::variant<LogLine, action::StartSessionRest, action::EndSessionRest, action::AttachOverlay,
                                action::DetachOverlay, action::RefreshOverlay, action::Connect, action::Disconnect,
                                action::Emit, action::EmitWithAck, action::ScheduleTimer, action::CancelTimer,
                                action::StartOutcome, action::SessionEnded, action::Notify>;
using FlowActions = std::vector<FlowAction>;

inline LogLine client_line(LogLevel level, std::string_view text) {
    return {level, fmt::format("[ScoreboardClient] {}", text)};
}

/// The outcome of a start that was called off.
inline action::StartOutcome ended_early(std::uint16_t port) { return {port, fail("The scoreboard session was ended")}; }

}  // namespace mavlix::core::scoreboard
