#pragma once

#include "backend/api_client.h"

namespace mavlix::backend::scoreboard {

/// Gives the answer's "result"; null when it has none.
Task<Result<Json>> create_session(const ApiClient& api, const Json& config);

Task<Result<>> end_session(const ApiClient& api, std::string_view session_id);

/// The picture's file. The address carries a token, so the API key stays at home.
Task<Result<std::string>> fetch_overlay_image(std::string url);

}  // namespace mavlix::backend::scoreboard
