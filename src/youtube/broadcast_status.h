#pragma once

#include "youtube/client.h"

// Moving a broadcast through its life: ready, testing, live, complete. Error texts may quote its id.
namespace mavlix::youtube {

struct PollPace {
    Duration poll_interval = 5s;
    Duration testing_delay = 3s;  ///< YouTube refuses "live" straight after "testing".
};

/// Waits about a minute for YouTube to receive the stream, then takes the broadcast live unless it is already.
Task<Result<>> go_live_when_healthy(YouTubeClient& client, std::string broadcast_id, PollPace pace = {});

Task<Result<>> end_broadcast(YouTubeClient& client, std::string broadcast_id);
Task<Result<>> delete_broadcast(YouTubeClient& client, std::string broadcast_id);

}  // namespace mavlix::youtube
