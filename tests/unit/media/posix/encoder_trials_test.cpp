/*
 * Tries encoder names through a shell script in ffmpeg's place, then with no program there, and
 * checks the selected encoder and the reasons kept for those that failed.
 */
#include "media/encoder_trials.h"

#include "host/files.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::media {
namespace {

TEST(EncoderTrials, TheFirstThatWorksIsChosenAndEachBeforeItHasItsReason) {
    const test::ScratchDir scratch;
    const auto script = scratch / "ffmpeg";
    // A name that no pattern matches falls through and exits with 0, so "works" succeeds. "talks"
    // prints a blank line first and a bracketed prefix, neither of which belongs in the reason.
    ASSERT_TRUE(host::write_file(script, R"(#!/bin/sh
case "$*" in
    *talks*) printf '\n[talks @ 0x55aa] No device\n' >&2; exit 1;;
    *mute*) exit 3;;
    *hangs*) exec sleep 60;;
esac)"));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    const auto probe = test::run(probe_encoders(FfmpegRunner{script}, {"talks", "mute", "hangs", "works", "next"}, 2s));
    EXPECT_EQ(probe.selected, "works");
    std::vector<std::string> reasons;
    for (const auto& failure : probe.failures) reasons.push_back(failure.reason);
    EXPECT_THAT(reasons, testing::ElementsAre("No device", "exit Some(3)", "probe timed out"));

    const auto without_ffmpeg = test::run(probe_encoders(FfmpegRunner{scratch / "none"}, core::encoder_candidates()));
    // Even when no candidate can be run, an encoder is named, and the failures still list three.
    EXPECT_EQ(without_ffmpeg.selected, "libx264");
    EXPECT_EQ(without_ffmpeg.failures.size(), 3);
}

}  // namespace
}  // namespace mavlix::media
