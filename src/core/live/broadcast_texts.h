#pragma once

#include "core/live/go_live_request.h"

#include <string>

namespace mavlix::core {

/// The club in whose name a court is broadcast.
struct BroadcastingClub {
    std::string id;
    std::string name;
    std::string privacy;
};

/// What viewers read about a broadcast.
struct BroadcastTexts {
    std::string title;
    std::string description;  ///< Ends in a link by which someone who was filmed can object.
    std::string reference;    ///< Leads support from that link to the video, whose id the link must not hold.
    std::int64_t at;          ///< When the operator asked, in seconds since the epoch.
};

BroadcastTexts broadcast_texts(const BroadcastingClub& club, const GoLiveRequest& request, std::string_view site_url,
                               std::string reference, WallTime now);

}  // namespace mavlix::core
