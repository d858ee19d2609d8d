/*
 * Builds the ffmpeg argument lists that join recordings, check and probe files, and cut clips
 * either by copying or by encoding. The text from concat_list has to be in the file that
 * concat_args names before that command runs. Nothing here starts a process or touches a file.
 */
#include "core/argv/clip_steps.h"

#include "base/text.h"
#include "core/argv/overlays.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix::core::argv {
namespace {

// The padding keeps the value right: 61005 ms gives "61.005", where an unpadded remainder would
// read as 61.5.
std::string as_seconds(Duration duration) { return fmt::format("{}.{:03}", duration / 1s, (duration % 1s).count()); }

Arguments clip_encoder_args(const VideoEncoderChoice& encoder) {
    // Two threads leave the machine to the recordings.
    if (encoder.is_software())
        return {"-c:v", encoder.name, "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-threads", "2"};
    return concat({{"-c:v", encoder.name, "-b:v", "6000k"}, pix_fmt_args(encoder)});
}

}  // namespace

std::string concat_list(std::span<const Recording> recordings) {
    std::vector<std::string> entries;
    const auto add = [&](std::string url) {
        // A quote closes the quoted text, adds an escaped quote and opens it again: it's becomes
        // 'it'\''s'.
        entries.push_back(fmt::format("file '{}'", replace_all(url, "'", R"('\'')")));
    };
    for (const auto& recording : recordings) {
        std::vector<std::string> paths;
        for (const auto& segment : recording) paths.push_back(segment.generic_string());
        // The concat protocol splits at '|': such a folder's files are joined one by one, as separate recordings.
        const bool splits = std::ranges::any_of(paths, [](const auto& path) { return path.contains('|'); });
        // Files a.ts and b.ts become the one entry file 'concat:a.ts|b.ts'; a lone file needs no
        // protocol, and an empty recording adds no entry.
        if (paths.size() > 1 && !splits) {
            add("concat:" + join(paths, "|"));
        } else {
            for (auto& path : paths) add(std::move(path));
        }
    }
    return join(entries, "\n");
}

Arguments concat_args(const std::filesystem::path& list, const std::filesystem::path& output) {
    // The list may hold absolute paths and concat: entries, which ffmpeg opens only with -safe 0
    // and with concat among the allowed protocols.
    return concat({
        {"-protocol_whitelist", "file,concat", "-f", "concat", "-safe", "0", "-i", list.string()},
        {"-c", "copy", "-avoid_negative_ts", "make_zero", "-max_interleave_delta", "0", "-copytb", "1"},
        {"-y", output.string()},
    });
}

Arguments frame_check_args(const std::filesystem::path& input, const std::filesystem::path& output) {
    return concat({
        {"-hide_banner", "-v", "error", "-i", input.string()},
        {"-map", "0:v:0", "-map", "0:a?", "-c", "copy"},
        {"-f", "framecrc", "-y", output.string()},
    });
}

Arguments audio_probe_args(const std::filesystem::path& input) {
    // For want of an output ffmpeg exits with an error even on a good file, so the exit status
    // tells nothing.
    return {"-hide_banner", "-analyzeduration", "30000000", "-probesize", "50000000", "-i", input.string()};
}

Arguments clip_copy_args(const std::filesystem::path& input, const std::filesystem::path& output, FileRange cut) {
    return concat({
        {"-ss", as_seconds(cut.start), "-i", input.string(), "-t", as_seconds(cut.duration)},
        {"-c:v", "copy", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p"},
        {"-c:a", "copy"},
        {"-movflags", "+faststart", "-y", output.string()},
    });
}

Arguments clip_encode_args(const ClipEncodeArgs& clip) {
    const auto graph = overlay_graph(clip.sponsors, clip.logo);
    const auto& mic = clip.mic_source;
    // Input 0 is the clip and the images follow, so two sponsors and a logo put the microphone at
    // input 4. The number holds only while the groups below keep that order.
    const auto mic_filter =
        mic ? mic_audio_filter(graph.inputs.size() + 1, clip.mic_volume, clip.mix_camera_audio) : std::string{};
    // Without a microphone the camera's sound is mapped directly, whatever mix_camera_audio says,
    // and an input without sound still passes.
    return concat({
        hw_device_args(clip.encoder),
        {"-i", clip.input.string()},
        graph.input_args(),
        mic ? mic_input_args(clip.mic_rate, mic->string()) : Arguments{},
        filter_args(clip.encoder, graph.filter, mic_filter),
        {"-map", mic ? "[aout]" : "0:a?"},
        clip_encoder_args(clip.encoder),
        // After the inputs, these cut to the frame, and cut the commentary alike.
        {"-ss", as_seconds(clip.cut.start), "-t", as_seconds(clip.cut.duration)},
        // Each picture keeps its time: where a restarted recording begins late, the last picture before it is held
        // rather than shown again and again.
        {"-fps_mode", "vfr"},
        {"-c:a", "aac", "-b:a", "128k", "-ac", "2"},
        {"-movflags", "+faststart", "-y", clip.output.string()},
    });
}

}  // namespace mavlix::core::argv
