/*
 * Holds what sets VAAPI apart from the other encoders: it needs a device, frames uploaded by a
 * filter, and no pixel format option. The trial encode is put together from these same pieces, so
 * it tests the setup that real commands use. A separate helper picks the line to report when
 * ffmpeg fails.
 */
#include "core/argv/encoder.h"

#include "base/redact.h"
#include "base/text.h"

#include <re2/re2.h>

#include <algorithm>

namespace mavlix::core::argv {
namespace {

bool is_vaapi(const VideoEncoderChoice& encoder) { return encoder.name == "h264_vaapi"; }

}  // namespace

std::optional<std::string> upload_filter(const VideoEncoderChoice& encoder) {
    if (!is_vaapi(encoder)) return std::nullopt;
    return "format=nv12,hwupload";
}

Arguments hw_device_args(const VideoEncoderChoice& encoder) {
    return is_vaapi(encoder) ? Arguments{"-vaapi_device", "/dev/dri/renderD128"} : Arguments{};
}

Arguments pix_fmt_args(const VideoEncoderChoice& encoder) {
    return is_vaapi(encoder) ? Arguments{} : Arguments{"-pix_fmt", "yuv420p"};
}

Arguments encoder_probe_args(const VideoEncoderChoice& encoder) {
    const auto upload = upload_filter(encoder);
    return concat({
        {"-hide_banner", "-loglevel", "error"},
        hw_device_args(encoder),
        {"-f", "lavfi", "-i", "testsrc=size=2304x1296:rate=25", "-t", "2"},
        upload ? Arguments{"-vf", *upload} : Arguments{},
        {"-c:v", encoder.name},
        pix_fmt_args(encoder),
        {"-f", "null", "-"},
    });
}

std::string strip_ffmpeg_log_prefix(std::span<const std::string> lines) {
    // Strips several tags in a row: "[h264 @ 0x55d0] [x @ 0a1b] No device" leaves "No device".
    static const RE2 component_tags{R"(^(\[[^\]]* @ (0x)?[0-9a-fA-F]+\]\s*)+)"};
    constexpr std::size_t longest = 300;

    const auto first = std::ranges::find_if(lines, [](const auto& line) { return !trim(line).empty(); });
    if (first == lines.end()) return {};
    std::string line{trim(*first)};
    RE2::Replace(&line, component_tags, "");
    // Redacted before the cut, since half a secret might no longer be recognised.
    return std::string{first_characters(redact::redact_line(line), longest)};
}

}  // namespace mavlix::core::argv
