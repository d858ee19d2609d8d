#pragma once

#include "app/live/live_context.h"
#include "core/argv/live_output.h"
#include "core/live/scoreboard_position.h"
#include "core/scoreboard/session.h"

namespace mavlix::app {

/// The scoreboard of one broadcast, if it has one. No failure of it keeps the court from going live.
class LiveScoreboard {
public:
    explicit LiveScoreboard(const LiveContext& context) : context_{context} {}

    /// Starts a session if the operator asked for one.
    Task<> open();
    void close();

    bool attached() const { return session_.has_value(); }

    /// What an encoder that is about to start should draw.
    Task<std::optional<core::argv::ScoreboardOverlay>> overlay() const;

private:
    Task<std::optional<core::argv::ScoreboardSource>> source() const;

    const LiveContext& context_;
    std::optional<core::scoreboard::ScoreboardSession> session_;
    core::ScoreboardPosition position_;
};

}  // namespace mavlix::app
