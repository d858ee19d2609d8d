#pragma once

#include "core/stream/command_list.h"

#include <array>

namespace mavlix::core {

/// What is known of a stream's three processes.
class ProcessRoster {
public:
    struct Process {
        bool alive = false;
        std::uint32_t pid = 0;
        Instant started;
        bool first_output_pending = true;
    };

    Process& operator[](StreamProcessKind kind) { return processes_.at(static_cast<std::size_t>(kind)); }
    const Process& operator[](StreamProcessKind kind) const { return processes_.at(static_cast<std::size_t>(kind)); }

    std::size_t alive_count() const;
    void mark_all_ended();

    /// As "[4120,5332]".
    std::string live_pid_list() const;

    /// Only tells of the kill: a `StopGroup` does it.
    void kill_notice(CommandList& out) const;

private:
    std::array<Process, 3> processes_;
};

}  // namespace mavlix::core
