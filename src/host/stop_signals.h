#pragma once

#include "base/channel.h"

#include <string_view>

namespace mavlix::host {

/// From now on, the requests to stop that the process gets, by name: "Ctrl-C" or "Ctrl-Break" (SIGTERM on POSIX).
/// One that comes while nobody is waiting is kept.
Receiver<std::string_view> subscribe_stop_signals(const Executor& strand);

namespace detail {
extern const int break_signal;
}

}  // namespace mavlix::host
