#include "media/clip/ffmpeg_step.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::media {
namespace {

TEST(FfmpegStep, FailsWhenTheDiskHadNoRoomForTheEndOfItsOutput) {
    // So short that ffmpeg writes nothing until it closes the file.
    const core::argv::Arguments args{"-f", "lavfi", "-i", "testsrc=duration=0.1", "-f", "mpegts", "-y", "/dev/full"};
    const auto outcome = test::run(FfmpegRunner{"ffmpeg"}.run_ffmpeg(args, 30s));
    ASSERT_FALSE(outcome);
    EXPECT_THAT(outcome.error(), testing::HasSubstr("No space left on device"));
}

}  // namespace
}  // namespace mavlix::media
