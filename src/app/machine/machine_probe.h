#pragma once

#include "app/machine/machine_info.h"
#include "base/task.h"

#include <filesystem>

namespace mavlix::app {

/// Reads the PC's facts, joins them with what the start-up found out about ffmpeg, and logs the summary.
Task<MachineInfo> probe_machine(std::filesystem::path user_data_dir, core::FfmpegInfo ffmpeg,
                                core::EncoderProbeResult encoder, Logger log);

}  // namespace mavlix::app
