#include "host/program.h"

#include "host/posix/last_error.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace mavlix::host {

std::vector<std::string> enter_program(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Large blocks of their own, given back when freed: the allocator otherwise raises the size that earns one after
    // each free, and keeps in the heap the copies that a growing list or answer leaves behind. Its own starting value,
    // held: any from 32 KiB to 16 MiB halves what a full command frame costs.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    executable_path();  // an update makes /proc/self/exe stale, so read it now
    return {argv + std::min(argc, 1), argv + argc};
}

void exit_program(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

const Result<std::filesystem::path>& executable_path() {
    static const auto path = []() -> Result<std::filesystem::path> {
        std::error_code error;
        auto target = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return fail(error.message());
        return target;
    }();
    return path;
}

ProcessId process_id() { return static_cast<ProcessId>(::getpid()); }

std::string program_file_name(std::string_view stem) { return std::string{stem}; }

Result<LaunchedProgram> LaunchedProgram::launch(const std::filesystem::path& program,
                                                std::span<const std::string> arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Libraries open descriptors without close-on-exec; a new copy holding our listeners could never take over.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child{};
    const int error = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);

    if (error != 0) return fail(std::generic_category().message(error));
    return LaunchedProgram{static_cast<ProcessId>(child), nullptr};
}

namespace {

std::uint32_t exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

Result<std::uint32_t> LaunchedProgram::wait() const {
    if (exit_code_) return *exit_code_;
    int status{};
    while (::waitpid(static_cast<pid_t>(id_), &status, 0) < 0)
        if (errno != EINTR) return fail(last_error().message());
    return *(exit_code_ = exit_code_of(status));
}

std::optional<std::uint32_t> LaunchedProgram::ended() const {
    int status{};
    if (!exit_code_ && ::waitpid(static_cast<pid_t>(id_), &status, WNOHANG) == static_cast<pid_t>(id_))
        exit_code_ = exit_code_of(status);
    return exit_code_;
}

void LaunchedProgram::kill() const {
    if (!ended()) ::kill(static_cast<pid_t>(id_), SIGKILL);
}

}  // namespace mavlix::host
