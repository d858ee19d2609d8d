#pragma once

#include "base/logger.h"
#include "base/task.h"

namespace mavlix::app {

/// Tells the club's network every 5 s where the station is, so that button controllers need no fixed address.
Task<> beacon_task(Logger log);

}  // namespace mavlix::app
