/*
 * Tries the candidate encoders one at a time, in the order given, and stops at the first whose
 * ffmpeg run exits with 0. Each failure before it is kept with its reason and its own duration,
 * while the result's duration covers the whole probe. When no candidate passes, or there is none,
 * the software encoder is returned without a trial.
 */
#include "media/encoder_trials.h"

#include "core/argv/encoder.h"

namespace mavlix::media {
namespace {

Duration time_since(Instant start) { return std::chrono::floor<Duration>(monotonic_now() - start); }

Task<Result<>> try_encoder(const FfmpegRunner& ffmpeg, const std::string& name, Duration limit) {
    const auto outcome = co_await ffmpeg.run_to_end(core::argv::encoder_probe_args({name}), limit);
    if (!outcome) co_return Failure{outcome.error()};
    if (!outcome->exit) co_return fail("probe timed out");
    if (outcome->exit->code == 0) co_return Result<>{};
    const auto said = core::argv::strip_ffmpeg_log_prefix(outcome->stderr_lines);
    // When ffmpeg said nothing, the exit code stands in for the reason, as in "exit Some(1)".
    co_return fail(said.empty() ? "exit " + exit_code_text(outcome->exit->code) : said);
}

}  // namespace

Task<core::EncoderProbeResult> probe_encoders(FfmpegRunner ffmpeg, std::vector<std::string> candidates,
                                              Duration trial_limit) {
    const auto started = monotonic_now();
    std::vector<core::EncoderFailure> failures;
    for (const auto& name : candidates) {
        const auto trial_started = monotonic_now();
        const auto trial = co_await try_encoder(ffmpeg, name, trial_limit);
        if (trial) co_return core::EncoderProbeResult{name, std::move(failures), time_since(started)};
        failures.push_back({name, trial.error(), time_since(trial_started)});
    }
    co_return core::EncoderProbeResult{std::string{core::software_encoder}, std::move(failures), time_since(started)};
}

}  // namespace mavlix::media
