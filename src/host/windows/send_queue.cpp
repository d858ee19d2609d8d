#include "host/send_queue.h"

namespace mavlix::host {

// The system keeps such figures of another process's connections only for an administrator who turned them on.
std::optional<std::size_t> unacknowledged_bytes(ProcessId /*process*/) { return std::nullopt; }

}  // namespace mavlix::host
