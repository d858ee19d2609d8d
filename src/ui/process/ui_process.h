#pragma once

#include "host/tcp.h"

namespace mavlix::ui {

/// The window's process, from its connection to the service to its exit.
[[noreturn]] void run_ui_process(const host::Endpoint& service);

}  // namespace mavlix::ui
