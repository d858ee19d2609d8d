#pragma once

#include "app/maintenance/restart_context.h"

#include <atomic>

namespace mavlix::app {

/// Carries out what a `core::NoStreamWatch` decides, and ends when that has nothing more to watch.
Task<> no_stream_monitor_task(const RestartContext& context, std::size_t mapped_cameras,
                              const std::atomic<bool>& stream_started);

}  // namespace mavlix::app
