#pragma once

#include "audio/mic_shared.h"
#include "base/logger.h"
#include "base/task.h"

#include <cstdint>
#include <memory>

namespace mavlix::app {

/// Captures a court's microphone, and reconnects it when it is lost. One that is missing at the start is not waited
/// for.
Task<> mic_task(std::shared_ptr<audio::MicShared> mic, std::uint16_t port, Logger log);

}  // namespace mavlix::app
