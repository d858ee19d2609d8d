#pragma once

#include "backend/api_client.h"

namespace mavlix::backend {

/// The record of the club's YouTube credentials; null when there is none to be had, for whatever reason.
Task<Json> fetch_youtube_settings(const ApiClient& api, std::string_view club_id);

/// By which support finds the video that a viewer's complaint is about.
struct StreamReport {
    std::string reference;
    std::string video_id;
    std::string club_id;
    std::string court_id;
    std::int64_t started_at;  ///< in seconds since the epoch
};

Task<Result<Json>> report_stream(const ApiClient& api, const StreamReport& report);

}  // namespace mavlix::backend
