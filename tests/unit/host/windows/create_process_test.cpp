/*
 * Checks how programs are started on Windows: arguments are joined into one command line that the
 * system's own parser must split back unchanged, and a child is given the handles of its own
 * streams and no others. Pipe serves the second check by telling whether anyone still holds the
 * writing end.
 */
#include "host/windows/create_process.h"

#include "host/program.h"

#include <gmock/gmock.h>
#include <shellapi.h>

namespace mavlix::host {
namespace {

struct Pipe {
    explicit Pipe(BOOL inheritable) {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inheritable};
        HANDLE from{}, to{};
        EXPECT_TRUE(::CreatePipe(&from, &to, &attributes, 0));
        reading.reset(from);
        writing.reset(to);
    }

    // Peeking does not block and takes nothing out; it fails once the last handle of the writing
    // end is closed.
    bool has_writer() const { return ::PeekNamedPipe(reading.get(), nullptr, 0, nullptr, nullptr, nullptr); }

    Handle reading, writing;
};

TEST(CreateProcess, AwkwardArgumentsSurviveWindowsOwnParser) {
    const std::vector<std::string> arguments{
        "",
        "plain",
        "two words",
        "tab\there",
        R"(say "hi")",
        R"(")",
        R"(\")",
        R"(a\\"b)",
        R"(C:\dir\)",
        R"(C:\a dir\)",
        R"(\\server\a share\\)",
        "%PATH% & ^",
        "Pádel 球 🎾",
    };
    int count{};
    LPWSTR* split = ::CommandLineToArgvW(join_command_line("C:/Program Files/a.exe", arguments).c_str(), &count);
    std::vector<std::string> arrived;
    // Index 0 is the program, which is checked on its own below.
    for (int index = 1; index < count; ++index) arrived.push_back(to_utf8(split[index]));

    EXPECT_STREQ(split[0], LR"(C:\Program Files\a.exe)");
    EXPECT_EQ(arrived, arguments);
    ::LocalFree(split);
}

TEST(CreateProcess, AChildHoldsItsOwnStreamsAndNoOtherHandle) {
    // The child must get the pipe that is passed though it is not inheritable, and must not get
    // the inheritable one that is not passed.
    Pipe output{FALSE}, someone_elses{TRUE};
    // Suspended, the child runs nothing and does not end by itself, so it holds its handles until
    // it is terminated below.
    const auto child = create_process("cmd.exe", {}, {nullptr, output.writing.get(), nullptr}, CREATE_SUSPENDED);
    ASSERT_TRUE(child) << child.error().message();
    // With our own writing ends closed, a writer that is left can only be the child.
    output.writing.reset();
    someone_elses.writing.reset();

    EXPECT_TRUE(output.has_writer());
    EXPECT_FALSE(someone_elses.has_writer());
    ::TerminateProcess(child->process.get(), 0);
}

TEST(CreateProcess, AMissingProgramIsAnErrorThatPortableCodeCanTell) {
    EXPECT_EQ(create_process("no-such-program.exe", {}, {}, 0).error(), std::errc::no_such_file_or_directory);
}

TEST(LaunchedProgram, IsFoundOnTheSearchPathAndGivesItsExitCode) {
    const std::string arguments[]{"/c", "exit", "7"};
    EXPECT_EQ(LaunchedProgram::launch(program_file_name("cmd"), arguments).value().wait(), 7U);
}

}  // namespace
}  // namespace mavlix::host
