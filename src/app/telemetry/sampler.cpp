/*
 * Measures the machine and the station's processes once per period and turns the readings into
 * samples. The loop lists the child processes, the service itself and its window, probes them off
 * the strand, and hands this probe and the last good one to the aggregation, whose result goes to
 * the pending samples.
 */
#include "app/telemetry/sampler.h"

#include "app/instance/operator_window.h"
#include "app/streams/station_outputs.h"
#include "base/panic.h"
#include "core/telemetry/aggregation.h"
#include "host/usage.h"

namespace mavlix::app {
namespace {

core::UsageProbe probe_usage(const std::filesystem::path& user_data_dir, const std::vector<runtime::ChildRole>& roles) {
    core::UsageProbe probe{.at = wall_now()};
    if (const auto times = host::system_times()) probe.ticks = {times->busy, times->total};
    // Free memory is capped at the total, so the difference cannot fall below zero: 8 GB in all
    // with 9 GB free gives 0 used.
    if (const auto memory = host::memory_status())
        probe.memory_used = memory->total - std::min(memory->free, memory->total);
    if (const auto disk = host::disk_space(user_data_dir)) probe.disk_free = disk->free;
    for (const auto& [role, id] : roles)
        if (const auto usage = host::process_usage(id))
            probe.running.push_back({std::string{role}, id, usage->cpu_time, usage->resident_bytes});
    return probe;
}

}  // namespace

Task<std::optional<core::UsageProbe>> measure_usage(std::move_only_function<core::UsageProbe()> probe) {
    try {
        co_return co_await blocking(std::move(probe));
    } catch (...) {
        report_panic(std::current_exception(), "telemetry probe", std::source_location::current());
    }
    co_return std::nullopt;
}

Task<> telemetry_task(PendingSamples& pending, std::filesystem::path user_data_dir, const OperatorWindow& window,
                      StationOutputs& children) {
    for (std::optional<core::UsageProbe> previous;;) {
        // Fixed before the probe, so that the time it takes does not lengthen the period.
        const auto next = monotonic_now() + core::sample_period;
        auto roles = children.child_roles.copy();
        roles.push_back({"service", host::process_id()});
        if (const auto ui = window.process_id()) roles.push_back({"ui", *ui});

        if (auto probe = co_await measure_usage([&] { return probe_usage(user_data_dir, roles); })) {
            // Taken only once a probe has succeeded: after a failed one the ended processes wait
            // here for the next round, and `previous` stays the last good probe.
            for (const auto& [child, cpu_time] : children.ended_processes.take())
                probe->ended.push_back({std::string{child.role}, child.pid, cpu_time});
            pending.add(core::aggregate_samples(previous, *probe));
            previous = std::move(probe);
        }
        co_await sleep_until(next);
    }
}

}  // namespace mavlix::app
