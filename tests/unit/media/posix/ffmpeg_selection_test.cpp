/*
 * Puts small scripts where the bundled ffmpeg would be and checks which program is selected, the
 * version read from it, and the reason kept when it is skipped.
 */
#include "media/ffmpeg_selection.h"

#include "support/scratch_dir.h"
#include "support/script.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::media {
namespace {

TEST(SelectFfmpeg, TakesTheBundledOneOnlyIfItRuns) {
    const test::ScratchDir folder;
    const auto bundled = test::write_script(folder / "ffmpeg", "echo ffmpeg version n8.1 Copyright");
    const auto working = test::run(select_ffmpeg(std::nullopt, folder.path()));
    EXPECT_EQ(working.path, bundled);
    EXPECT_EQ(working.version, "8.1");

    // The reason is the first line of stderr that is not blank, or the exit code if there is none.
    // `$0` makes the script print its own path, which must not then appear twice in `skipped`.
    const std::pair<const char*, const char*> failures[]{
        {"echo >&2; echo \"$0: no libx264.so\" >&2; echo more >&2; exit 127", ": no libx264.so"},
        {"exit 3", ": exit code: 3"}};
    for (const auto& [script, reason] : failures) {
        test::write_script(bundled, script);
        const auto chosen = test::run(select_ffmpeg(std::nullopt, folder.path()));
        EXPECT_EQ(chosen.source, "system");
        EXPECT_EQ(chosen.skipped, bundled.string() + reason);
    }
}

TEST(SelectFfmpeg, ANamedOneHasNoFallback) {
    const auto chosen = test::run(select_ffmpeg("/no/such/ffmpeg", std::nullopt));
    EXPECT_EQ(chosen.path, "/no/such/ffmpeg");
    // A named program that cannot be run is still the one chosen; the empty version is what shows
    // it.
    EXPECT_EQ(chosen.version, std::nullopt);
}

}  // namespace
}  // namespace mavlix::media
