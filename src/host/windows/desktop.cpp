#include "host/desktop.h"

#include "host/exit.h"
#include "host/program.h"
#include "host/windows/win32.h"

#include <vector>

namespace mavlix::host::detail {
namespace {

/// A bare name would be looked for beside the executable and in the current folder first.
Result<LaunchedProgram> launch_system_tool(std::string_view name, const std::vector<std::string>& arguments) {
    wchar_t folder[MAX_PATH];
    if (::GetSystemDirectoryW(folder, MAX_PATH) == 0) return fail(last_error().message());
    return LaunchedProgram::launch(std::filesystem::path{folder} / program_file_name(name), arguments);
}

}  // namespace

Result<std::string> write_autostart_entry(const std::filesystem::path& executable) {
    auto command = fmt::format("\"{}\"", executable.string());
    const auto reg = launch_system_tool("reg", {"add", R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Run)", "/v",
                                                "Mav-Lix Ririzid", "/t", "REG_SZ", "/d", command, "/f"});
    if (!reg) return fail(reg.error());
    // Security software can hold reg for as long as it likes, and every court's start waits for this.
    constexpr std::chrono::seconds reg_limit{10};
    const auto code = reg->wait_at_most(reg_limit);
    if (!code) return fail("reg add: {}", code.error());
    if (*code != 0) return fail("reg add exited with {}", exit_status_text(*code));
    return command;
}

void hand_to_browser(const std::string& address) {
    std::ignore = launch_system_tool("rundll32", {"url.dll,FileProtocolHandler", address});
}

}  // namespace mavlix::host::detail
