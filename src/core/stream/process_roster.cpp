/*
 * Keeps the books on which of a stream's processes are alive and words them for the log, without
 * touching a process itself.
 */
#include "core/stream/process_roster.h"

#include "base/text.h"

#include <algorithm>

namespace mavlix::core {

std::size_t ProcessRoster::alive_count() const {
    return static_cast<std::size_t>(std::ranges::count(processes_, true, &Process::alive));
}

// Clears only the flags; pids and start times stay readable until the roster is replaced.
void ProcessRoster::mark_all_ended() {
    for (auto& process : processes_) process.alive = false;
}

std::string ProcessRoster::live_pid_list() const {
    std::vector<std::string> pids;
    for (const auto& process : processes_)
        if (process.alive) pids.push_back(std::to_string(process.pid));
    return fmt::format("[{}]", join(pids, ","));
}

void ProcessRoster::kill_notice(CommandList& out) const {
    if (alive_count() == 0)
        out.info("No processes to kill");
    else
        out.info("Killing {} processes: {}", alive_count(), live_pid_list());
}

}  // namespace mavlix::core
