#pragma once

#include "base/channel.h"
#include "media/clip/ffmpeg_step.h"

#include <filesystem>

namespace mavlix::runtime {

/// Tells from its newest footage whether a camera sends sound. Waits a little for a buffer that is still empty.
Task<> probe_camera_audio(media::FfmpegRunner ffmpeg, std::filesystem::path hls_dir, Sender<core::AudioAnswer> reply);

}  // namespace mavlix::runtime
