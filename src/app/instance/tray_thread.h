#pragma once

#include "base/channel.h"
#include "base/logger.h"
#include "link/command.h"

#include <functional>
#include <stop_token>

namespace mavlix::app {

/// Shows the tray icon on the calling thread until `stop`. The service is handed it, since it knows no GUI itself.
using TrayRunner = void (*)(const Logger& log, const Sender<link::Command>& commands,
                            const std::function<void()>& show_window, const std::stop_token& stop);

/// The thread of the tray icon, which reaches the service only as any outsider does: by commands and show requests.
class TrayThread {
public:
    TrayThread(TrayRunner run, Executor strand, Logger log, Sender<link::Command> commands);

    /// Takes the icon away. Windows would go on showing that of a process that has ended.
    Task<> remove();

private:
    std::stop_source stop_;
    Channel<std::monostate> ended_ = make_channel<std::monostate>(1);
};

}  // namespace mavlix::app
