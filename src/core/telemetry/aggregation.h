#pragma once

#include "core/telemetry/sample.h"

#include <vector>

namespace mavlix::core {

/// The counters of the machine and of the station's processes at one moment.
struct UsageProbe {
    struct Ticks {
        std::uint64_t busy;
        std::uint64_t total;
    };

    struct Process {
        std::string role;
        std::uint32_t id;
        Duration cpu_time;
        std::uint64_t resident_bytes = 0;
    };

    WallTime at;
    std::optional<Ticks> ticks;
    std::optional<std::uint64_t> memory_used;
    std::optional<std::uint64_t> disk_free;
    std::vector<Process> running;
    std::vector<Process> ended;  ///< since the probe before, with their final times
};

/// What was used between two probes. The very first sample has no processor figures.
Sample aggregate_samples(const std::optional<UsageProbe>& previous, const UsageProbe& probe);

}  // namespace mavlix::core
