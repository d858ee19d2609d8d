#include "host/desktop.h"

#include "base/text.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/program.h"

#include <array>

namespace mavlix::host::detail {
namespace {

Result<std::filesystem::path> config_home() {
    if (std::filesystem::path named = env("XDG_CONFIG_HOME").value_or(""); named.is_absolute()) return named;
    if (const std::filesystem::path home = env("HOME").value_or(""); home.is_absolute()) return home / ".config";
    return fail("HOME is not set");
}

/// A desktop entry unescapes its command twice, as a value and then as a quoted argument, and expands '%'.
std::string quote_for_exec(std::string text) {
    const std::pair<std::string_view, std::string_view> escapes[]{{"\\", R"(\\\\)"}, {"\"", R"(\\")"}, {"`", R"(\\`)"},
                                                                  {"$", R"(\\$)"},   {"%", "%%"},      {"\n", R"(\n)"}};
    for (const auto& [special, escaped] : escapes) text = replace_all(text, special, escaped);
    return '"' + text + '"';
}

}  // namespace

Result<std::string> write_autostart_entry(const std::filesystem::path& executable) {
    const auto home = config_home();
    if (!home) return fail(home.error());

    auto command = quote_for_exec(executable.string());
    const auto entry = fmt::format("[Desktop Entry]\nType=Application\nName=Mav-Lix Ririzid\nExec={}\n", command);
    if (const auto written = write_file_atomically(*home / "autostart" / "mav-lix-ririzid.desktop", entry); !written)
        return fail(written.error().message());
    return command;
}

void hand_to_browser(const std::string& address) {
    // xdg-open may stay for as long as the browser does. A shell that leaves it behind ends at once, so that it is
    // waited for here, and xdg-open is left to the system: no thread waits for it, and it becomes no zombie.
    const std::array arguments{std::string{"-c"}, std::string{R"(xdg-open "$1" &)"}, std::string{"sh"}, address};
    if (const auto shell = LaunchedProgram::launch("/bin/sh", arguments)) std::ignore = shell->wait();
}

}  // namespace mavlix::host::detail
