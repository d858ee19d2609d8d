#include "host/desktop.h"

#include "host/environment.h"
#include "host/paths.h"
#include "host/program.h"

namespace mavlix::host {

Result<std::string> register_autostart() {
    if (env_is_set("MAVLIX_NO_AUTOSTART")) return "disabled by MAVLIX_NO_AUTOSTART";
    const auto& executable = executable_path();
    if (!executable) return fail(executable.error());
    if (paths::is_dev_build_path(*executable)) return "skipped for a development build";

    const auto command = detail::write_autostart_entry(*executable);
    if (!command) return fail(command.error());
    return "registered " + *command;
}

void open_link(const std::string& address) {
    // Addresses come from the network, and the desktop would as gladly open a file or start a program.
    if (address.starts_with("https://") || address.starts_with("http://")) detail::hand_to_browser(address);
}

}  // namespace mavlix::host
