#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mavlix::host {

/// Writes the line to standard error and ends the process at once.
[[noreturn]] void exit_saying(int code, std::string_view line);

/// How another program ended. Windows' status codes, which have the top bit set, are known in hexadecimal.
std::string exit_status_text(std::uint32_t code);

}  // namespace mavlix::host
