#include "app/update/install_location.h"

#include "support/captured_log.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

constexpr auto refusal = "[Install] A move to Applications is already under way";

Task<> wait_for_the_move() {
    while (move_to_applications_under_way()) co_await sleep_for(1ms);
}

/// Two at once, as a double click sends them, and one after the first has ended.
Task<> ask_three_times(Logger log) {
    const auto strand = co_await this_strand;
    start_move_to_applications(strand, log);
    start_move_to_applications(strand, log);
    co_await wait_for_the_move();
    start_move_to_applications(strand, log);
    co_await wait_for_the_move();
}

TEST(MoveToApplications, IsRefusedOnlyWhileAnotherIsUnderWay) {
    test::CapturedLog log;
    test::run(ask_three_times(log.logger()));
    EXPECT_THAT(log.lines(), testing::ElementsAre(refusal));
}

TEST(InstallLocation, IsLoggedWithWhetherUpdatesCanBeInstalledThere) {
    const test::ScratchDir scratch;
    const auto& folder = scratch.path();
    const struct {
        Result<std::filesystem::path> executable;
        bool configured;
        std::string line;
    } cases[]{
        {folder / "mavlix", true,
         fmt::format("[Install] Running from {}: updates can be installed in place", folder.string())},
        {folder / "mavlix", false,
         fmt::format("[Install] Running from {}: updates are not configured for this build", folder.string())},
        {std::filesystem::path{"/src/target/release/mavlix"}, true,
         "[Install] Running from /src/target/release, a build folder: it does not update itself"},
        {folder / "missing" / "mavlix", true,
         fmt::format("[Install] Running from {}, which cannot be written (", (folder / "missing").string())},
        {fail("gone"), true, "[Install] Cannot tell where the program runs from: gone"},
    };
    for (const auto& [executable, configured, line] : cases) {
        test::CapturedLog log;
        check_install_location(executable, configured, log.logger());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].starts_with(line)) << log.lines()[0];
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the trial file is removed";
}

}  // namespace
}  // namespace mavlix::app
