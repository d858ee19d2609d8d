#pragma once

#include "core/encoder_probe.h"
#include "media/clip/ffmpeg_step.h"

namespace mavlix::media {

/// Takes the first candidate that can encode a test picture, else the software encoder. That ffmpeg lists an encoder
/// says nothing about the graphics card and its driver: only a trial does.
Task<core::EncoderProbeResult> probe_encoders(FfmpegRunner ffmpeg, std::vector<std::string> candidates,
                                              Duration trial_limit = 20s);

}  // namespace mavlix::media
