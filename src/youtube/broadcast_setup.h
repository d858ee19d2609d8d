#pragma once

#include "youtube/client.h"

namespace mavlix::youtube {

struct BroadcastPlan {
    std::string title;
    std::string description;
    std::string privacy;
    std::string playlist_title;
    WallTime scheduled_start;
};

/// A broadcast that waits for its stream. All three are secrets.
struct LiveSetup {
    std::string broadcast_id;  ///< Also the id of the video.
    std::string ingest_address;
    std::string stream_key;

    std::string ingest_url() const { return ingest_address + "/" + stream_key; }
    std::string watch_url() const;
};

/// Creates a broadcast and its stream, binds them, and files the broadcast in the playlist, which is created if need
/// be. A broadcast whose set-up fails is deleted again.
Task<Result<LiveSetup>> create_live(YouTubeClient& client, const BroadcastPlan& plan);

}  // namespace mavlix::youtube
