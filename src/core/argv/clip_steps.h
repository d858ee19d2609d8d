#pragma once

#include "core/argv/encoder.h"
#include "core/clip/footage.h"

#include <filesystem>
#include <span>

// The commands that lead from the buffer's segments to a clip.
namespace mavlix::core::argv {

/// The segment files of one unbroken recording, in order.
using Recording = std::vector<std::filesystem::path>;

/// The text of the list that `concat_args` reads. Each recording's files are read as one stream, byte after byte, so
/// their own timestamps hold; only where one recording ends is the next placed after the end of its longest stream.
std::string concat_list(std::span<const Recording> recordings);

Arguments concat_args(const std::filesystem::path& list, const std::filesystem::path& output);

/// Writes a line per packet, with the video as stream 0.
Arguments frame_check_args(const std::filesystem::path& input, const std::filesystem::path& output);

/// Names no output, so ffmpeg describes the file and stops.
Arguments audio_probe_args(const std::filesystem::path& input);

/// Cuts without decoding, so the picture begins at the first key frame in the range.
Arguments clip_copy_args(const std::filesystem::path& input, const std::filesystem::path& output, FileRange cut);

struct ClipEncodeArgs {
    VideoEncoderChoice encoder;
    std::filesystem::path input;
    std::filesystem::path output;
    FileRange cut;
    std::vector<std::filesystem::path> sponsors;
    std::optional<std::filesystem::path> logo;
    std::optional<std::filesystem::path> mic_source;  ///< Raw samples that begin where `input` does.
    std::uint32_t mic_rate;
    float mic_volume;
    bool mix_camera_audio;
};

Arguments clip_encode_args(const ClipEncodeArgs& clip);

}  // namespace mavlix::core::argv
