#pragma once

#include "audio/mic_shared.h"
#include "base/logger.h"
#include "base/task.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace mavlix::app {

/// Captures a court's microphone, and reconnects it when it is lost. One that cannot be opened at the start is not
/// waited for: `forget` takes it out of the registry.
Task<> mic_task(std::shared_ptr<audio::MicShared> mic, std::uint16_t port, Logger log,
                std::move_only_function<void()> forget);

}  // namespace mavlix::app
