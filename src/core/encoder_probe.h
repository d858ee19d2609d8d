#pragma once

#include "base/logger.h"

#include <string>
#include <vector>

namespace mavlix::core {

struct EncoderFailure {
    std::string name;
    std::string reason;
    Duration time;
};

/// Which encoder works on this machine, and why those before it do not.
struct EncoderProbeResult {
    std::string selected;
    std::vector<EncoderFailure> failures;
    Duration probe_time;
};

/// The encoders to try, in order: those of Intel's, NVIDIA's and AMD's graphics. The software encoder is the fallback,
/// and needs no trial.
std::vector<std::string> encoder_candidates();

void log_encoder_probe(const Logger& log, const EncoderProbeResult& probe);

}  // namespace mavlix::core
