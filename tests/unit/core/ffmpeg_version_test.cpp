/*
 * Parses sample banners with parse_ffmpeg_version and hands the result straight to
 * ffmpeg_warnings, so one table pins both how a version is read and which versions are warned of.
 */
#include "core/ffmpeg_version.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(FfmpegVersion, IsReadFromTheBannerAndOnlyAnOldReleaseIsWarnedOf) {
    // The version must follow on the first line, so a number after the line break is not taken. A
    // leading n goes only before a number: "n7" gives "7", "nightly" stays whole. Dates, "N-"
    // builds and "7a" do not read as a release below 8.
    const struct {
        const char* banner;
        std::optional<std::string> version;
        bool old;
    } cases[]{
        {"ffmpeg version 5.1.9-0+deb12u1 Copyright\nbuilt with gcc", "5.1.9-0+deb12u1", true},
        {"ffmpeg  version\tn7\r\n", "7", true},
        {"ffmpeg version 8.0", "8.0", false},
        {"ffmpeg version 2025-01-02-git-full_build", "2025-01-02-git-full_build", false},
        {"ffmpeg version N-1234-gabc", "N-1234-gabc", false},
        {"ffmpeg version nightly", "nightly", false},
        {"ffmpeg version 7a", "7a", false},
        {"ffmpeg version\n6.1", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& [banner, version, old] : cases) {
        EXPECT_EQ(parse_ffmpeg_version(banner), version) << banner;
        EXPECT_EQ(ffmpeg_warnings({.version = version}).size(), old ? 1 : 0) << banner;
    }
    EXPECT_EQ(ffmpeg_warnings({.path = "/usr/bin/ffmpeg", .version = "5.1.9"}).at(0),
              "[FFmpeg] /usr/bin/ffmpeg is ffmpeg 5.1.9, a release before 8: a live court holds about 1 GB more memory "
              "on it");
}

}  // namespace
}  // namespace mavlix::core
