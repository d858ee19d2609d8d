#pragma once

#include "base/logger.h"
#include "base/task.h"
#include "host/tcp.h"

namespace mavlix::app {

/// Answers on the instance port for the life of the service. It never ends, since that would free the lock.
Task<> instance_listener_task(host::TcpListener listener, Logger log);

}  // namespace mavlix::app
