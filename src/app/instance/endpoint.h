#pragma once

#include "app/instance/operator_window.h"
#include "base/logger.h"
#include "base/task.h"
#include "host/tcp.h"

namespace mavlix::app {

/// Answers on the instance port for the life of the service. It never ends, since that would free the lock.
/// A headless service has no `window`, and closes every connection.
Task<> instance_listener_task(host::TcpListener listener, Logger log, OperatorWindow* window);

}  // namespace mavlix::app
