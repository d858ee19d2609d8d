#pragma once

#include "host/windows/win32.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>

namespace mavlix::host {

/// Input, output and error. Null stands for none.
using StandardHandles = std::array<HANDLE, 3>;

struct CreatedProcess {
    DWORD id;
    Handle process;
    Handle main_thread;
};

/// The line that a C runtime splits into just these arguments again.
std::wstring join_command_line(const std::filesystem::path& program, std::span<const std::string> arguments);

/// Starts a program that inherits copies of `streams` and no other handle, whatever other threads start meanwhile.
IoResult<CreatedProcess> create_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                                        const StandardHandles& streams, DWORD creation_flags);

}  // namespace mavlix::host
