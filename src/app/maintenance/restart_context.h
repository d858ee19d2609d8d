#pragma once

#include "app/dashboard/notifier.h"
#include "core/command_line.h"

namespace mavlix::app {

/// What the components that restart the station work with.
struct RestartContext {
    Logger log;
    Notifier& notifier;
    core::CommandLine command_line;
    Sender<core::RestartReason> restarts;

    /// Hands the reason to the event loop, waiting for room.
    Task<> request(core::RestartReason reason) const {
        const auto label = core::label(reason);
        if (!co_await restarts.send(std::move(reason)))
            log.error("[Restart] Main loop gone; {} restart dropped", label);
    }
};

}  // namespace mavlix::app
