#pragma once

#include "backend/api_client.h"
#include "base/channel.h"
#include "base/logger.h"
#include "core/argv/live_output.h"
#include "core/scoreboard/session.h"
#include "link/ui_state.h"

#include <variant>

namespace mavlix::app {

/// Runs the courts' scoreboard sessions, in a task of its own that ends when this goes. Usable from any strand.
class ScoreboardClient {
public:
    /// `page_url` is where players keep the score; the link to it goes on the court's tile.
    ScoreboardClient(const Executor& strand, backend::ApiClient api, const Logger& log, link::UiState& ui,
                     std::string page_url);

    /// Waits until the backend has made the session and confirmed it. It takes the place of the court's earlier one.
    Task<Result<core::scoreboard::ScoreboardSession>> start_session(core::scoreboard::StartRequest request) const;

    /// Ends the court's session, or calls its start off. Returns at once.
    void end_session(std::uint16_t port) const;

    /// A pipe for one ffmpeg, which has a minute to connect. None when the session has no overlay picture here.
    Task<std::optional<core::argv::RawFrames>> open_overlay_pipe(std::string session_id) const;

private:
    class Worker;

    struct Start {
        core::scoreboard::StartRequest request;
        Sender<Result<core::scoreboard::ScoreboardSession>> reply;
    };

    struct EndSession {
        std::uint16_t port;
    };

    struct OpenOverlayPipe {
        std::string session_id;
        Sender<core::argv::RawFrames> reply;
    };

    using Message = std::variant<Start, EndSession, OpenOverlayPipe>;

    Sender<Message> messages_;
};

}  // namespace mavlix::app
