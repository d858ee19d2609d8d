/*
 * Runs short shell scripts as child processes and checks what is reported of their exits, pipes
 * and descendants. The tests get a child from `start_script`, wait for its coroutine results with
 * `test::run`, and take its end from `exit`, whether it left by itself or was killed.
 */
#include "media/children/child_proc.h"

#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::media {
namespace {

Task<ChildProc> start_script(std::string script, ProcTracker tracker = {}) {
    const SpawnSpec spec{"sh", {"-c", std::move(script)}, true, true};
    co_return ChildProc::spawn(co_await this_strand, spec, std::move(tracker)).value();
}

Task<std::string> read_to_end(host::Pipe& pipe) {
    std::string all;
    // One buffer serves all reads, so only its first `count` bytes are appended; a count of 0
    // means that all writers have closed the pipe.
    std::string buffer(1024, '\0');
    while (const auto count = co_await pipe.read_some(buffer)) all.append(buffer, 0, count);
    co_return all;
}

ExitInfo exit_of(ChildProc& child) { return test::run(child.exit.next()).value(); }

TEST(ChildProc, OnlyOurOwnKillIsReportedAsASignal) {
    // A script that kills itself counts as an exit with the shell's code, 128 plus the signal: 9
    // gives 137 and SIGPIPE, 13, gives 141. `signal` stays empty for it.
    const std::pair<const char*, int> cases[]{{"true", 0}, {"exit 3", 3}, {"kill -9 $$", 137}, {"kill -PIPE $$", 141}};
    for (const auto& [script, code] : cases) {
        auto child = test::run(start_script(script));
        const auto exit = exit_of(child);
        EXPECT_EQ(exit.code, code) << script;
        EXPECT_EQ(exit.signal, std::nullopt) << script;
        EXPECT_TRUE(exit.cpu_time) << script;
    }

    auto child = test::run(start_script("sleep 600"));
    child.kill();
    const auto exit = exit_of(child);
    EXPECT_EQ(exit.code, std::nullopt);
    EXPECT_EQ(exit.signal, 9);
}

TEST(ChildProc, NoGrandchildOutlivesAKillAnExitOrTheOwner) {
    // The second ending closes the script's input, so `read` meets the end and the shell exits by
    // itself; the third destroys the owner at the end of the lambda.
    const std::function<void(ChildProc&)> endings[]{[](auto& child) { child.kill(); },
                                                    [](auto& child) { child.input.reset(); },
                                                    [](auto& child) { const auto dropped = std::move(child); }};
    for (const auto& end : endings) {
        auto child = test::run(start_script("sleep 600 & echo started >&2; read line"));
        // The background `sleep` shares this pipe, so reading it to the end would take 600 s if
        // the grandchild lived on. It is moved out first because an ending may destroy the child.
        auto held_by_grandchild = std::move(*child.output);
        // The script prints this after starting `sleep`, so the grandchild exists before the
        // ending is tried.
        ASSERT_EQ(test::run(child.stderr_lines.next()), "started");
        end(child);
        EXPECT_EQ(test::run(read_to_end(held_by_grandchild)), "");
    }
}

TEST(ChildProc, NeverBlocksOnUnreadErrorsAndKeepsTheirTail) {
    std::vector<host::ProcessId> tracked;
    const auto track = [&](auto pid, auto&&...) { tracked.push_back(pid); };
    // The 30000 lines come to 168,894 bytes, more than the 64 KiB a Linux pipe holds by default,
    // and the test reads none of them. The script could not finish if nobody drained the pipe.
    auto child = test::run(start_script("seq 30000 >&2", {track, track}));

    const auto tail = exit_of(child).stderr_tail;
    ASSERT_EQ(tail.size(), 50);
    EXPECT_EQ(tail.front(), "29951");
    EXPECT_EQ(tail.back(), "30000");
    EXPECT_THAT(tracked, testing::ElementsAre(child.pid(), child.pid()));
}

TEST(ChildProc, PipesCarryMoreThanTheyHold) {
    auto child = test::run(start_script("wc -c"));
    EXPECT_TRUE(test::run(child.input->write_all(std::string(1'000'000, 'x'))));
    // `wc` prints its count at the end of its input, so without this the read below would wait
    // forever.
    child.input.reset();
    EXPECT_EQ(test::run(read_to_end(*child.output)), "1000000\n");
}

TEST(ChildProc, InheritsNoDescriptorOfOurs) {
    const std::unique_ptr<FILE, int (*)(FILE*)> inheritable{std::fopen("/dev/zero", "r"), std::fclose};
    // The `exit` after `ls` keeps the shell from replacing itself with `ls`, so `$$` still names a
    // shell that holds just its three standard descriptors.
    auto child = test::run(start_script("ls /proc/$$/fd; exit"));
    EXPECT_EQ(test::run(read_to_end(*child.output)), "0\n1\n2\n");
}

TEST(ChildProc, AMissingProgramFailsAtOnce) {
    const auto child = ChildProc::spawn(test::scheduler().make_strand(), {.program = "no-such-program"});
    EXPECT_EQ(child.error(), "No such file or directory");
}

}  // namespace
}  // namespace mavlix::media
