/*
 * Starts cmd.exe with pipes and checks the reading of its streams, its exit code and the killing
 * of its descendants. start_shell gives the process with its pipes, and comes_on reads a pipe
 * until a text shows up or the pipe ends.
 */
#include "host/child_process.h"

#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::host {
namespace {

ChildProcess::Started start_shell(std::vector<std::string> args) {
    return ChildProcess::start(test::scheduler().make_strand(), {"cmd.exe", std::move(args), true, true}).value();
}

/// False when the pipe ends first.
Task<bool> comes_on(Pipe& pipe, std::string text) {
    std::string all;
    std::string buffer(1024, '\0');
    // Searches all that was read so far, since a text may arrive in pieces.
    while (!all.contains(text)) {
        const auto count = co_await pipe.read_some(buffer);
        if (count == 0) co_return false;
        all.append(buffer, 0, count);
    }
    co_return true;
}

TEST(ChildProcess, GivesItsOutputItsErrorsAndItsExitCode) {
    auto child = start_shell({"/c", "echo out & echo err 1>&2 & exit 3"});
    EXPECT_TRUE(test::run(comes_on(*child.output, "out")));
    EXPECT_TRUE(test::run(comes_on(child.errors, "err")));

    const auto exit = test::run(child.process.wait());
    EXPECT_EQ(exit.code, 3);
    EXPECT_EQ(exit.signal, std::nullopt);
}

TEST(ChildProcess, AKillEndsAGrandchildToo) {
    // The outer cmd.exe starts an inner one that reads commands from the same input. With /q it
    // does not echo them, so the word started comes from running the command.
    auto child = start_shell({"/c", "cmd.exe", "/q"});
    ASSERT_TRUE(test::run(child.input->write_all("echo started\r\n")));
    ASSERT_TRUE(test::run(comes_on(*child.output, "started")));

    child.process.kill();
    EXPECT_EQ(test::run(child.process.wait()).signal, ExitStatus::killed);
    // The grandchild holds this pipe, and would wait for more input for ever.
    EXPECT_FALSE(test::run(comes_on(*child.output, "never")));
}

}  // namespace
}  // namespace mavlix::host
