#pragma once

#include "base/json.h"
#include "core/picture_size.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core::scoreboard {

/// What it takes to start a scoreboard on the court whose stream has that port.
struct StartRequest {
    std::string club_id;
    std::string court_id;
    std::optional<std::string> sport_type;
    std::optional<std::string> club_image;
    std::uint16_t port = 0;
};

/// The score display that the backend keeps for a court while that court is live.
struct ScoreboardSession {
    /// Reads the backend's answer to the request. None when it names no session.
    static std::optional<ScoreboardSession> from_start_result(const Json& result, const StartRequest& request);

    /// Takes over what a "score.state" event says, and keeps what it leaves unsaid.
    void update(const Json& event);

    std::string session_id;
    std::string sport_type;
    std::string status;
    std::string club_id;
    std::string court_id;
    std::optional<std::string> otp_code;       ///< With it a scoreboard page joins the session.
    std::optional<std::string> overlay_token;  ///< A secret: it opens the session's overlay files.
    std::optional<std::string> updated_at;
    Json score_state;
    Json overlay_view;
    std::optional<PictureSize> overlay_size;  ///< Known when the station serves the overlay itself, through a pipe.
    std::uint16_t port = 0;
};

/// A member that is a number or a string with something in it, as text.
std::optional<std::string> member_text(const Json& object, std::string_view key);

/// The body that asks the backend for a session.
Json session_config_json(const StartRequest& request);

/// The session's place among the backend's paths.
std::string session_path(std::string_view session_id);

/// Where one of the session's overlay files is, token included. None for a session without a token.
std::optional<std::string> overlay_url(const ScoreboardSession& session, std::string_view base_url,
                                       std::string_view file_name);

/// The link with which a player's phone opens the session's page.
std::string scoreboard_link(std::string_view page_url, const ScoreboardSession& session);

}  // namespace mavlix::core::scoreboard
