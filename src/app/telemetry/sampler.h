#pragma once

#include "app/telemetry/pending_samples.h"
#include "base/task.h"

#include "core/telemetry/aggregation.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace mavlix::app {

class OperatorWindow;
class StationOutputs;

/// Runs `probe` on the blocking pool. One that throws is reported and costs only its own tick.
Task<std::optional<core::UsageProbe>> measure_usage(std::move_only_function<core::UsageProbe()> probe);

/// Measures the machine, the service, its window and its ffmpeg children: at once, and then every period.
Task<> telemetry_task(PendingSamples& pending, std::filesystem::path user_data_dir, const OperatorWindow& window,
                      StationOutputs& children);

}  // namespace mavlix::app
