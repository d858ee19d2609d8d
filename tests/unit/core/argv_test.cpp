// The commands that the system tests cannot run, for want of a graphics card or of that many sponsors.
#include "base/text.h"
#include "core/argv/clip_steps.h"
#include "core/argv/live_output.h"
#include "core/argv/overlays.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <cmath>

namespace mavlix::core::argv {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using Paths = std::vector<std::filesystem::path>;

TEST(OverlayGraph, DrawsAtMostFourSponsorsAndThenTheLogo) {
    EXPECT_EQ(overlay_graph({}, {}).filter, "");
    EXPECT_EQ(overlay_graph({}, "l").filter,
              "[1:v]scale=200:-1,format=yuva420p[ol];[0:v][ol]overlay=15:15:format=yuv420");
    EXPECT_EQ(overlay_graph(Paths{"a", "b"}, "l").filter,
              "[1:v]scale=200:-1,format=yuva420p[spon1];[2:v]scale=200:-1,format=yuva420p[spon2];"
              "[3:v]scale=200:-1,format=yuva420p[club];[0:v][spon1]overlay=W-w-15:15:format=yuv420[tmp1];"
              "[tmp1][spon2]overlay=W-w-15:H-h-15:format=yuv420[tmp2];[tmp2][club]overlay=15:15:format=yuv420");
    EXPECT_EQ(overlay_graph(Paths{"a", "b", "c", "d", "e"}, "l").inputs, (Paths{"a", "b", "c", "d", "l"}));
}

TEST(MicrophoneFilter, KeepsTheVolumeWithinReason) {
    for (const auto& [volume, text] : {std::pair{3.0F, "1.00"}, {0.01F, "0.05"}, {0.5F, "0.50"}, {NAN, "0.75"}})
        EXPECT_THAT(mic_audio_filter(1, volume, false), HasSubstr(fmt::format("volume={},", text)));
}

TEST(ClipEncode, AHardwareEncoderGetsItsRateAndVaapiItsFrames) {
    const auto command = [](const char* encoder) { return join(clip_encode_args({{encoder}, "in", "out"}), " "); };
    EXPECT_THAT(command("h264_nvenc"),
                HasSubstr("-i in -map 0:v -map 0:a? -c:v h264_nvenc -b:v 6000k -pix_fmt yuv420p"));
    EXPECT_THAT(command("h264_vaapi"),
                HasSubstr("-vaapi_device /dev/dri/renderD128 -i in -filter_complex [0:v]format=nv12,hwupload[vout] "
                          "-map [vout] -map 0:a? -c:v h264_vaapi -b:v 6000k -ss"));
}

TEST(LiveOutput, NumbersItsInputsAndAlwaysHasSound) {
    const ScoreboardOverlay board{RawFrames{640, 90, 7000}, 20, -5};
    const struct {
        LiveOutputArgs live;
        testing::Matcher<std::string> command;
    } cases[]{
        {{}, AllOf(HasSubstr("anullsrc"), HasSubstr("-map 0:v -map 1:a -shortest -c:v libx264 -preset veryfast"))},
        {{.encoder = {"h264_qsv"}, .camera_audio = true},
         AllOf(HasSubstr("-map 0:a? -c:v h264_qsv -g 60"), HasSubstr("-b:v 4500k -maxrate 4500k -bufsize 9000k"))},
        {{.scoreboard = board},
         AllOf(HasSubstr("[1:v]format=yuva420p[scoreboard];[0:v][scoreboard]overlay=20:-5:format=yuv420[vout]"),
               HasSubstr("-map 2:a -shortest -c:v libx264 -preset superfast"), HasSubstr("-b:v 4000k"))},
        {{.logo = "l", .scoreboard = board, .mic = true},
         AllOf(HasSubstr("[logos];[2:v]format=yuva420p[scoreboard];[logos][scoreboard]"), HasSubstr("[vout];[3:a]"),
               HasSubstr("-i pipe:0"), Not(HasSubstr("amix")))},
        {{.camera_audio = true, .mic = true}, AllOf(HasSubstr("amix"), HasSubstr("-map 0:v -map [aout]"))},
    };
    for (const auto& [live, command] : cases) EXPECT_THAT(join(live_output_args(live), " "), command);
}

TEST(FfmpegErrorLine, IsTheFirstThingSaidWithoutTagsOrSecrets) {
    const struct {
        std::vector<std::string> lines;
        std::string reason;
    } cases[]{
        {{}, ""},
        {{"  ", " [h264_qsv @ 0x55aa] [enc @ 00FF]  No device ", "more"}, "No device"},
        {{"[tag @ here] stays"}, "[tag @ here] stays"},
        {{"rtsp://u:secret@h/ failed"}, "rtsp://u:****@h/ failed"},
        {{std::string(299, 'x') + "éé"}, std::string(299, 'x') + "é"},
    };
    for (const auto& [lines, reason] : cases) EXPECT_EQ(strip_ffmpeg_log_prefix(lines), reason);
}

}  // namespace
}  // namespace mavlix::core::argv
