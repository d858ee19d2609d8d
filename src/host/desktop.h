#pragma once

#include "base/result.h"

#include <filesystem>
#include <string>

// What the station asks of the user's desktop.
namespace mavlix::host {

/// Has the running executable started at every log-on. Says what happened, in words for the log. Blocks.
Result<std::string> register_autostart();

/// Opens a web address in the default browser. Anything but http and https is ignored, and so is a failure.
void open_link(const std::string& address);

namespace detail {
/// Gives the command that the entry holds.
Result<std::string> write_autostart_entry(const std::filesystem::path& executable);
void hand_to_browser(const std::string& address);
}  // namespace detail

}  // namespace mavlix::host
