#pragma once

#include "app/telemetry/pending_samples.h"
#include "base/task.h"

#include <filesystem>

namespace mavlix::app {

class OperatorWindow;
class StationOutputs;

/// Measures the machine, the service, its window and its ffmpeg children: at once, and then every period.
Task<> telemetry_task(PendingSamples& pending, std::filesystem::path user_data_dir, const OperatorWindow& window,
                      StationOutputs& children);

}  // namespace mavlix::app
