#pragma once

#include "app/service/shutdown_steps.h"
#include "base/logger.h"
#include "base/task.h"
#include "host/tcp.h"

#include <expected>
#include <string>

// One service runs on a machine: the one that listens on the instance port.
namespace mavlix::app {

host::Endpoint instance_port();

/// How a copy that did not get the lock ends.
struct LockRefused {
    int exit_code;
    std::string message;
};

/// A relaunched copy waits for the old one to exit, as long as the old one's shutdown may take. Any other asks the
/// running one to show its window.
Task<std::expected<host::TcpListener, LockRefused>> acquire_instance_lock(
    Logger log, bool relaunch, std::chrono::seconds wait_limit = relaunch_wait(shutdown_limits));

/// Asks the running service to show its window. Failures are ignored.
Task<> send_show_request();

}  // namespace mavlix::app
