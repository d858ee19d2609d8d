/*
 * Lists the hardware encoders to try and logs how a probe went: the failures in their recorded
 * order, then the encoder selected.
 */
#include "core/encoder_probe.h"

namespace mavlix::core {

std::vector<std::string> encoder_candidates() { return {"h264_qsv", "h264_nvenc", "h264_amf"}; }

void log_encoder_probe(const Logger& log, const EncoderProbeResult& probe) {
    for (const auto& [name, reason, time] : probe.failures)
        log.info("[Encoder] {} failed after {} ms: {}", name, time.count(), reason);
    log.info("[Encoder] selected {} for clip and live (probe {} ms)", probe.selected, probe.probe_time.count());
}

}  // namespace mavlix::core
