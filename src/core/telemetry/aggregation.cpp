/*
 * Turns two successive usage probes into one Sample. Memory, disk and process counts come from the
 * newer probe alone; processor shares need the difference between both, and stay unset without a
 * previous probe. Processor time is matched per process and then summed by role, including
 * processes that ended in between.
 */
#include "core/telemetry/aggregation.h"

#include "base/units.h"

#include <algorithm>

namespace mavlix::core {
namespace {

using Process = UsageProbe::Process;

constexpr int share_decimals = 3;

std::optional<double> machine_share(const UsageProbe& previous, const UsageProbe& probe) {
    if (!previous.ticks || !probe.ticks) return std::nullopt;
    const auto &before = *previous.ticks, &now = *probe.ticks;
    // The ticks are running totals, so a share needs both to have moved forward. Busy from 100 to
    // 150 and total from 1000 to 1400 give 50 / 400 = 0.125.
    if (now.total <= before.total || now.busy < before.busy) return std::nullopt;
    const double share = static_cast<double>(now.busy - before.busy) / static_cast<double>(now.total - before.total);
    if (share > 1) return std::nullopt;
    return round_to(share_decimals, share);
}

std::optional<Duration> time_seen_in(const UsageProbe& probe, const Process& process) {
    const auto seen = std::ranges::find_if(
        probe.running, [&](const Process& other) { return other.id == process.id && other.role == process.role; });
    if (seen == probe.running.end()) return std::nullopt;
    return seen->cpu_time;
}

/// A time that has shrunk is that of a new process with the id of an old one.
Duration used_since(const UsageProbe& previous, const Process& process) {
    // A process that the previous probe lacks counts with its whole time.
    const auto before = time_seen_in(previous, process).value_or(0ms);
    return before <= process.cpu_time ? process.cpu_time - before : process.cpu_time;
}

std::map<std::string, Duration> used_by_role(const UsageProbe& previous, const UsageProbe& probe) {
    std::map<std::string, Duration> used;
    for (const auto& process : probe.running) used[process.role] += used_since(previous, process);
    for (const auto& process : probe.ended) {
        // One that ended while the probe was taken is on both lists.
        const auto counted = time_seen_in(probe, process);
        // With 10s in the previous probe, 12s when seen running and 12.5s at its end, the loop
        // above added 2s and this adds the last 0.5s.
        used[process.role] += counted ? std::max(process.cpu_time - *counted, 0ms) : used_since(previous, process);
    }
    return used;
}

}  // namespace

Sample aggregate_samples(const std::optional<UsageProbe>& previous, const UsageProbe& probe) {
    // A time before the epoch would wrap round in the unsigned field, so it becomes 0.
    Sample sample{.at = static_cast<std::uint64_t>(std::max<std::int64_t>(unix_ms(probe.at), 0))};
    if (probe.memory_used) sample.mem_used = in_gib(*probe.memory_used);
    if (probe.disk_free) sample.disk_free = in_gib(*probe.disk_free);

    std::map<std::string, std::uint64_t> resident;
    for (const auto& process : probe.running) {
        auto& role = sample.roles[process.role];
        role.rss = in_mib(resident[process.role] += process.resident_bytes);
        ++role.n;
    }
    // A role whose processes have all ended still gets an entry.
    for (const auto& process : probe.ended) sample.roles.try_emplace(process.role);

    if (!previous) return sample;
    sample.cpu = machine_share(*previous, probe);
    // Probes with no time between them, or a clock set back, give no role shares. A role that used
    // 3s within 2s gets 1.5, so several busy threads can exceed 1.
    if (const auto elapsed = probe.at - previous->at; elapsed > 0ms)
        for (const auto& [role, used] : used_by_role(*previous, probe))
            sample.roles[role].cpu = round_to(share_decimals, to_seconds(used) / to_seconds(elapsed));
    return sample;
}

}  // namespace mavlix::core
