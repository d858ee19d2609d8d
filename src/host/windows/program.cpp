#include "host/program.h"

#include "host/windows/create_process.h"

#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace mavlix::host {
namespace {

/// Null for a stream that leads nowhere, as all do when the program is started from the desktop.
HANDLE handle_of(std::FILE* stream) {
    const int descriptor = ::_fileno(stream);
    const std::intptr_t handle = descriptor < 0 ? -1 : ::_get_osfhandle(descriptor);
    return handle < 0 ? nullptr : reinterpret_cast<HANDLE>(handle);
}

/// A windowed program gets no console. One started from a terminal joins that, for its output and for Ctrl-C.
void join_parent_console() {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    for (std::FILE* stream : {stdout, stderr})
        if (handle_of(stream) == nullptr && std::freopen("CONOUT$", "w", stream) != nullptr)
            std::setvbuf(stream, nullptr, _IONBF, 0);
}

/// Nobody is there to close a message box, and a crashed station that shows one keeps its ports.
void fail_without_dialogs() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::_set_error_mode(_OUT_TO_STDERR);
}

/// Unlike `argv`, intact on the versions of Windows 10 that ignore the manifest's code page.
std::vector<std::string> own_arguments() {
    int count{};
    const std::unique_ptr<LPWSTR[], decltype(&::LocalFree)> wide{::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                                 ::LocalFree};
    std::vector<std::string> arguments;
    for (int index = 1; index < count; ++index) arguments.push_back(to_utf8(wide[index]));
    return arguments;
}

}  // namespace

std::vector<std::string> enter_program(int /*argc*/, char** /*argv*/) {
    fail_without_dialogs();
    join_parent_console();
    executable_path();  // an update renames the running file, so read its name now
    return own_arguments();
}

void exit_program(int code) {
    std::fflush(nullptr);
    // ExitProcess would run the libraries' clean-up, which can wait for ever on a lock of a thread it has just ended.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    std::_Exit(code);
}

const Result<std::filesystem::path>& executable_path() {
    static const auto path = []() -> Result<std::filesystem::path> {
        constexpr DWORD longest_path = 32'768;
        std::wstring name(longest_path, L'\0');
        name.resize(::GetModuleFileNameW(nullptr, name.data(), longest_path));
        if (name.empty()) return fail(last_error().message());
        return name;
    }();
    return path;
}

ProcessId process_id() { return ::GetCurrentProcessId(); }

std::string program_file_name(std::string_view stem) { return std::string{stem} + ".exe"; }

Result<LaunchedProgram> LaunchedProgram::launch(const std::filesystem::path& program,
                                                std::span<const std::string> arguments) {
    // With no console to share, a console program would open a window of its own.
    const bool has_console = ::GetConsoleCP() != 0;
    auto created = create_process(program, arguments, {handle_of(stdin), handle_of(stdout), handle_of(stderr)},
                                  has_console ? 0 : CREATE_NO_WINDOW);
    if (!created) return fail(created.error().message());
    return LaunchedProgram{created->id, std::move(created->process)};
}

Result<std::uint32_t> LaunchedProgram::wait() const {
    DWORD code{};
    if (::WaitForSingleObject(handle_.get(), INFINITE) != WAIT_OBJECT_0 || !::GetExitCodeProcess(handle_.get(), &code))
        return fail(last_error().message());
    return code;
}

std::optional<std::uint32_t> LaunchedProgram::ended() const {
    DWORD code{};
    if (::WaitForSingleObject(handle_.get(), 0) != WAIT_OBJECT_0 || !::GetExitCodeProcess(handle_.get(), &code))
        return std::nullopt;
    return code;
}

void LaunchedProgram::kill() const {
    if (!ended()) ::TerminateProcess(handle_.get(), 1);
}

}  // namespace mavlix::host
