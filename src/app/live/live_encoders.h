#pragma once

#include "app/live/live_scoreboard.h"
#include "base/task_set.h"
#include "core/live/live_events.h"

namespace mavlix::app {

/// Starts the encoders of one broadcast, each with the picture, sound and scoreboard that the court has by then,
/// and reports on them to `events`.
class LiveEncoders {
public:
    LiveEncoders(const LiveContext& context, const LiveScoreboard& scoreboard, Sender<core::LiveInput> events)
        : context_{context}, scoreboard_{scoreboard}, events_{std::move(events)} {}

    Task<> start(core::AttemptId attempt, std::string ingest_url);
    Task<> stop(core::AttemptId attempt) const;

private:
    /// Fills in the sound of `args`, and gives the microphone's samples for the encoder's standard input.
    Task<std::optional<Receiver<std::string>>> connect_sound(core::argv::LiveOutputArgs& args);
    Task<std::uint16_t> feed_port() const;

    const LiveContext& context_;
    const std::uint16_t port_ = context_.request.port;
    const LiveScoreboard& scoreboard_;
    Sender<core::LiveInput> events_;
    TaskSet relays_;
};

}  // namespace mavlix::app
