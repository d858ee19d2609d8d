#pragma once

#include "base/channel.h"
#include "base/logger.h"
#include "link/command.h"

#include <functional>
#include <stop_token>

namespace mavlix::ui {

/// Shows the tray icon with its menu, on the calling thread, until `stop`. Where there can be none it logs why.
/// Without a display, or once that is lost, it never returns: see `start_toolkit`.
void tray_menu_thread(const Logger& log, const Sender<link::Command>& commands,
                      const std::function<void()>& show_window, const std::stop_token& stop);

}  // namespace mavlix::ui
