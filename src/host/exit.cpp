#include "host/exit.h"

#include "host/program.h"

#include <cstdio>

namespace mavlix::host {

void exit_saying(int code, std::string_view line) {
    std::fputs(fmt::format("{}\n", line).c_str(), stderr);
    exit_program(code);
}

std::string exit_status_text(std::uint32_t code) {
    return (code >> 31) != 0 ? fmt::format("exit code: {:#x}", code) : fmt::format("exit code: {}", code);
}

}  // namespace mavlix::host
