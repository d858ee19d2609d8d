/*
 * Does the file and ffmpeg work of a clip, one coroutine for each step. `cut` chooses the
 * directory that holds the footage, merges its segments, places the clip within them and writes
 * the commentary; `export_clip` then runs ffmpeg on the arguments it is given, and `remove`
 * deletes a work file. File work goes through `blocking` to keep it off the strand. A failed merge
 * or export is returned to the caller, while trouble with the commentary or the sound check is
 * only logged.
 */
#include "runtime/clip_steps.h"

#include "host/files.h"
#include "media/clip/merge.h"
#include "runtime/stream_dir.h"

namespace mavlix::runtime {
namespace {

namespace fs = std::filesystem;
using core::AudioAnswer;

std::string_view describe(AudioAnswer answer) {
    if (answer == AudioAnswer::Unreadable) return "could not be read";
    return answer == AudioAnswer::HasAudio ? "has audio" : "has none";
}

}  // namespace

fs::path ClipSteps::clip_dir(std::uint16_t port) const {
    return context_.config.clip_root / fmt::format("buffer-{}", port);
}

Task<Result<core::CutOutput>> ClipSteps::cut(const core::clip_effect::Cut& cut, std::function<Result<>()> check_buffer,
                                             core::SharedArrivals arrivals) const {
    // If this fails, so does the export, which says why.
    co_await blocking([&] { std::ignore = host::create_directories(clip_dir(cut.port)); });

    const auto& hls_root = context_.config.hls_root;
    // Footage that was merged before may still have its cut on disk, which then is the whole
    // answer, with no new merge. If it is not found, the steps below try to make the cut again.
    if (const auto* before = std::get_if<core::footage::MergedBefore>(&cut.footage)) {
        auto merged = co_await blocking([&] { return find_spared_cut(hls_root, cut.port, before->cut); });
        if (merged) co_return std::move(*merged);
    }
    auto hls_dir = stream_dir(hls_root, cut.port);
    // Live footage is read from the stream's own directory. Any other must come from a buffer that
    // was spared for this press, as the stream's directory may since have been prepared for a new
    // run.
    if (!core::is_live(cut.footage)) {
        auto spared = co_await blocking([&] { return spared_buffer(hls_root, cut.port, cut.press); });
        if (!spared) co_return fail("Its footage was not kept through the restart");
        hls_dir = std::move(*spared);
    }
    // The work files lie beside the segments and share a stem: "a" gives "a.ts" here and "a.pcm"
    // for the commentary.
    const media::MergeRequest request{
        .hls_dir = hls_dir,
        .merged_path = hls_dir / (cut.work_file_stem + ".ts"),
        .press = cut.press,
        .wait_limit = core::footage_wait(cut.footage).for_window_end,
        .check_buffer = std::move(check_buffer),
        .footage = cut.footage,
        .arrivals = std::move(arrivals),
    };
    const auto footage = co_await media::merge_segments(ffmpeg_, request);
    if (!footage) co_return Failure{footage.error()};

    core::CutOutput output{
        .merged_path = request.merged_path,
        .cut = core::place_clip(*footage),
        .footage_audio = footage->footage_audio,
    };
    for (const auto& line : core::segment_range(cut.port, *footage, output.cut, cut.press)) context_.log().write(line);

    const auto commentary = hls_dir / (cut.work_file_stem + ".pcm");
    // A press of an earlier run has no monotonic reading, nor any sound left in the microphone's memory.
    const auto instant = core::press_instant(cut.footage);
    const auto press = instant ? Moment{*instant, cut.press} : moment_now();
    // The path is set only once the file is written, so a cut without commentary still succeeds
    // and its consumer can go by whether the path is there.
    if (co_await write_commentary(cut.port, core::commentary_spans(footage->selection, output.cut), press, commentary))
        output.commentary_path = commentary;
    co_return output;
}

// False means that there is no file to use, either because no samples were found for these spans
// or because the write failed. After a failed write, what was left of the file is removed.
Task<bool> ClipSteps::write_commentary(std::uint16_t port, std::span<const core::FootageSpan> spans, Moment press,
                                       const fs::path& file) const {
    const auto samples = context_.outputs.clip_commentary(port, spans, press);
    if (!samples) co_return false;
    const auto written = co_await blocking([&] { return host::write_file(file, *samples); });
    if (written) co_return true;
    context_.log().warn("[RtspStream {}] Clip commentary not saved: {}", port, written.error().message());
    co_await media::remove_work_file(file);
    co_return false;
}

Task<Result<>> ClipSteps::export_clip(const core::clip_effect::Export& job) const {
    const auto result = co_await ffmpeg_.run_ffmpeg(job.args, job.timeout);
    // Runs only after a successful export, and cannot change the result: a clip without sound
    // still counts as exported.
    if (result && job.audio_check) co_await warn_if_audio_is_lost(*job.audio_check);
    co_return result;
}

Task<> ClipSteps::warn_if_audio_is_lost(const core::clip_effect::AudioCheck& check) const {
    // Only a definite "no audio" goes on to the warning; a clip that could not be read proves
    // nothing. The second probe shows where the sound went: if merged.ts "has audio", the export
    // lost it, and if it "has none", it was already gone after the merge.
    if (co_await ffmpeg_.probe_audio(check.clip_path) != AudioAnswer::HasNone) co_return;
    const auto merged = co_await ffmpeg_.probe_audio(check.merged_path);
    context_.log().warn("[RtspStream {}] Clip saved without audio, though its footage has audio (merged.ts {}): {}",
                        check.port, describe(merged), check.clip_path.string());
}

// The path is taken by value, because the task may run on after the effect that named it is gone.
Task<> ClipSteps::remove(fs::path work_file) const {
    const bool removed = co_await media::remove_work_file(work_file);
    if (removed && work_file.extension() == ".ts") context_.log().info("Removed merged.ts");
}

}  // namespace mavlix::runtime
