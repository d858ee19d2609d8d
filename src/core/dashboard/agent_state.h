#pragma once

#include "base/json.h"
#include "base/logger.h"

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mavlix::core {

namespace agent {

/// Send this event record.
struct Emit {
    Json record;
};

/// The backend has been out of reach for so long that someone should be told by other means.
struct FallbackEmail {
    WallTime offline_since;
    std::optional<std::string> last_error;
};

/// It is back, after a `FallbackEmail`.
struct Reconnected {
    Duration offline_for;
};

}  // namespace agent

using AgentAction = std::variant<LogLine, agent::Emit, agent::FallbackEmail, agent::Reconnected>;
using AgentActions = std::vector<AgentAction>;

/// An event as the backend takes it: its type, and the payload's members beside the time at which it occurred.
Json event_record(std::string_view name, const Json& payload, WallTime now);

/// What the notification agent remembers from one connection to the next: the events that wait, and the outage.
class AgentState {
public:
    AgentActions on_event(std::string_view name, const Json& payload, WallTime now);
    AgentActions on_connected(std::string_view session_id, Instant now);
    AgentActions on_disconnected(std::string_view reason, Moment now);

    /// A handshake failed, or a send did.
    AgentActions on_connect_error(std::string_view error, Moment now);

    AgentActions check_fallback(Instant now);

    /// Takes back the records of actions that could not be carried out. They are the first to go next time.
    void put_back(std::span<const AgentAction> undone);

private:
    static constexpr std::size_t queue_limit = 50;
    static constexpr auto fallback_after = 5min;

    void flush_queue(AgentActions& actions);
    void drop_excess();
    void go_offline(Moment now);

    bool connected_ = false;
    std::deque<Json> queue_;
    std::size_t dropped_ = 0;

    // An outage begins when a connection is lost; a station that never had one is in none. Its length is measured on
    // the monotonic clock, so that setting the wall clock neither hastens nor holds back the fallback.
    std::optional<Moment> offline_since_;
    std::optional<std::string> last_error_;
    bool fallback_sent_ = false;
};

}  // namespace mavlix::core
