#pragma once

#include "base/channel.h"
#include "base/rate_limit.h"
#include "link/command.h"
#include "link/previews.h"
#include "link/published_state.h"
#include "link/ui_state.h"

namespace mavlix::link {

/// One process's end of the link: the service and the window each have one, for as long as they run.
struct LinkShared {
    /// Far more than an operator can click while one command waits for the backend.
    static constexpr std::size_t command_queue_size = 1024;

    UiState ui_state;
    PublishedState published{ui_state};
    Previews previews;
    Channel<Command> commands = make_channel<Command>(command_queue_size);
    // Notes of commands that cannot be read and of frames too slow: a program that sends them without end must not
    // fill the log.
    RateLimit unreadable_commands{1min};
};

}  // namespace mavlix::link
