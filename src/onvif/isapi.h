#pragma once

#include "base/logger.h"
#include "base/task.h"
#include "onvif/camera_login.h"

#include <string>

namespace mavlix::onvif {

/// Each text may be empty.
struct TimeSync {
    std::string previous_mode;
    std::string time_zone;
    std::string local_time;  ///< what the camera's clock was set to
};

/// Sets a camera's clock to the station's over ISAPI, and keeps its zone. The way back in when a camera whose clock
/// has drifted refuses every ONVIF login: Digest needs no clock.
Task<Result<TimeSync>> sync_time(CameraLogin camera, Logger log);

/// `now` in the form and the zone of `shown`, the camera's own reading. Without a zone there, the station's is used.
std::string camera_timestamp(WallTime now, std::string_view shown);

}  // namespace mavlix::onvif
