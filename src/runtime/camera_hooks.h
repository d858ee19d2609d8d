#pragma once

#include "base/task.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mavlix::runtime {

/// The requests that the runtime makes of a port's camera. Each runs in a task of its own, and may be cancelled.
class CameraHooks {
public:
    struct StreamUris {
        std::string main;
        std::optional<std::string> sub;
    };

    /// How the camera kept time until now, and what its clock was set to.
    struct TimeSync {
        std::string previous_mode;
        std::string time_zone;
        std::string local_time;
    };

    virtual ~CameraHooks() = default;

    /// Whether the camera has a usable video profile.
    virtual Task<Result<bool>> probe(std::uint16_t port, bool new_client, bool read_clock) = 0;
    virtual Task<Result<StreamUris>> stream_uris(std::uint16_t port) = 0;
    virtual Task<Result<TimeSync>> sync_time(std::uint16_t port) = 0;
};

}  // namespace mavlix::runtime
