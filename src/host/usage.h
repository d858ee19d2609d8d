#pragma once

#include "base/clock.h"
#include "host/host_facts.h"
#include "host/program.h"

// How busy the PC is right now. What cannot be read is absent.
namespace mavlix::host {

std::optional<Capacity> memory_status();

/// Of the volume that holds `directory`; free is what this user may still take.
std::optional<Capacity> disk_space(const std::filesystem::path& directory);

/// Of all processors since the boot, in ticks of the system's choosing.
struct SystemTimes {
    std::uint64_t busy;
    std::uint64_t total;
};

std::optional<SystemTimes> system_times();

struct ProcessUsage {
    Duration cpu_time;
    std::uint64_t resident_bytes;
};

std::optional<ProcessUsage> process_usage(ProcessId id);

/// Gives the system back what the heap holds free. The allocator keeps it for later otherwise, so that a process that
/// once parsed a large answer would stay that large.
void return_free_memory();

}  // namespace mavlix::host
