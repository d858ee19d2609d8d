#pragma once

#include "core/clip/clip_pipeline.h"
#include "core/stream/segment_arrivals.h"
#include "media/clip/ffmpeg_step.h"
#include "runtime/runtime_context.h"

#include <functional>

namespace mavlix::runtime {

/// The slow steps of a clip. They keep no state: what comes next is for the pipeline to say.
class ClipSteps {
public:
    explicit ClipSteps(RuntimeContext& context)
        : context_{context}, ffmpeg_{context.config.ffmpeg, context.registry.tracker("clip")} {}

    std::filesystem::path clip_dir(std::uint16_t port) const;

    /// Merges the footage around the press, finds the clip in it, and writes its commentary beside it. `arrivals` are
    /// those of the court's stream, if it has one.
    Task<Result<core::CutOutput>> cut(const core::clip_effect::Cut& cut, std::function<Result<>()> check_buffer,
                                      core::SharedArrivals arrivals) const;

    Task<Result<>> export_clip(const core::clip_effect::Export& job) const;
    Task<> remove(std::filesystem::path work_file) const;

private:
    Task<bool> write_commentary(std::uint16_t port, std::span<const core::FootageSpan> spans, Moment press,
                                const std::filesystem::path& file) const;
    Task<> warn_if_audio_is_lost(const core::clip_effect::AudioCheck& check) const;

    RuntimeContext& context_;
    media::FfmpegRunner ffmpeg_;
};

}  // namespace mavlix::runtime
