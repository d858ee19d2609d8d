#pragma once

#include "host/program.h"

#include <cstddef>
#include <optional>

namespace mavlix::host {

/// How many bytes that process has written to its TCP connections that their peers have not acknowledged yet; none
/// where the system does not say. A blocking call, which reads the process's descriptors and the kernel's table.
std::optional<std::size_t> unacknowledged_bytes(ProcessId process);

}  // namespace mavlix::host
