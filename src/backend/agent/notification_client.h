#pragma once

#include "backend/agent/agent_host.h"
#include "backend/sio/backoff.h"
#include "base/channel.h"
#include "base/logger.h"

#include <memory>
#include <string>
#include <variant>

namespace mavlix::backend {

/// Where the agent connects, as whom, and how soon it tries again.
struct NotificationConfig {
    std::string server_url;
    std::string api_key;
    std::string club_id;
    std::string club_name;
    sio::Backoff reconnect_waits{2s, 30s};
};

/// The handle of the notification agent: a task that stays connected to the backend, sends it events and a health
/// snapshot every 30 s, and answers its restart requests. Events wait while there is no connection.
/// When the handle goes, the agent deals with what it was given before, takes leave of the backend and ends.
class NotificationClient {
public:
    /// An event to send. The reply says whether it went out at once.
    struct Event {
        std::string name;
        Json payload;
        Sender<bool> reply;
    };

    /// A health snapshot is wanted ahead of its time.
    struct SnapshotNow {};

    using AgentMessage = std::variant<Event, SnapshotNow>;

    static NotificationClient spawn(const Executor& strand, NotificationConfig config, std::unique_ptr<AgentHost> host,
                                    Logger log);

    void emit(std::string name, Json payload, Sender<bool> reply = {}) const {
        messages_.try_send(Event{std::move(name), std::move(payload), std::move(reply)});
    }

    void request_snapshot() const { messages_.try_send(SnapshotNow{}); }

    /// As dropping the handle, for a caller that wants to see the agent end.
    TaskHandle stop() && {
        messages_ = {};
        return std::move(task_);
    }

private:
    NotificationClient(Sender<AgentMessage> messages, TaskHandle task)
        : messages_{std::move(messages)}, task_{std::move(task)} {}

    Sender<AgentMessage> messages_;
    TaskHandle task_;
};

}  // namespace mavlix::backend
