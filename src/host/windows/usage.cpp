/*
 * Reads memory and processor figures for the whole system and for one process, giving nothing when
 * a needed query fails.
 */
#include "host/usage.h"

#include "host/windows/process_times.h"

#include <malloc.h>
#include <psapi.h>

namespace mavlix::host {

std::optional<Capacity> memory_status() {
    MEMORYSTATUSEX status{.dwLength = sizeof status};
    if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
    return Capacity{status.ullTotalPhys, status.ullAvailPhys};
}

std::optional<SystemTimes> system_times() {
    FILETIME idle{}, kernel{}, user{};
    if (!::GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
    // The kernel's time includes the idle time.
    const auto total = ticks_of(kernel) + ticks_of(user);
    // Busy time first, then the total: kernel 70, user 30 and idle 60 give 40 of 100. The minimum
    // keeps the busy part from falling below the user time.
    return SystemTimes{total - std::min(ticks_of(idle), ticks_of(kernel)), total};
}

std::optional<ProcessUsage> process_usage(ProcessId id) {
    const Handle process{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, id)};
    const auto cpu_time = process ? cpu_time_of(process.get()) : std::nullopt;
    if (!cpu_time) return std::nullopt;
    // Zeroed first, so that a failed memory query leaves a size of 0 beside a valid processor
    // time.
    PROCESS_MEMORY_COUNTERS memory{};
    ::GetProcessMemoryInfo(process.get(), &memory, sizeof memory);
    return ProcessUsage{*cpu_time, memory.WorkingSetSize};
}

void return_free_memory() { ::_heapmin(); }

}  // namespace mavlix::host
