#pragma once

#include "base/result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// This process, and programs that it starts without supervising them.
namespace mavlix::host {

using ProcessId = std::uint32_t;

/// The first call of `main`: sets the process up for its system, and gives the arguments after the program's path.
std::vector<std::string> enter_program(int argc, char** argv);

/// Ends the process at once. Tasks and blocking calls that are still under way are not waited for.
[[noreturn]] void exit_program(int code);

/// Where the executable was when the process started; an update may have replaced it since.
const Result<std::filesystem::path>& executable_path();

ProcessId process_id();

/// The file name of a program on this system: "ffmpeg" or "ffmpeg.exe".
std::string program_file_name(std::string_view stem);

/// A program that shares our environment, directory and standard streams, and nothing else. It may outlive us.
class LaunchedProgram {
public:
    /// A bare name is looked for on the search path. No shell is involved.
    static Result<LaunchedProgram> launch(const std::filesystem::path& program, std::span<const std::string> arguments);

    ProcessId id() const { return id_; }

    /// Blocks until it ends, and gives its exit code.
    Result<std::uint32_t> wait() const;

    /// Blocks until it ends, and gives its exit code; fails, and ends it, once `limit` has passed.
    Result<std::uint32_t> wait_at_most(std::chrono::milliseconds limit) const;

    /// Its exit code once it has ended; does not block.
    std::optional<std::uint32_t> ended() const;

    /// Ends it at once, unless it has ended already.
    void kill() const;

private:
    LaunchedProgram(ProcessId id, std::shared_ptr<void> handle) : id_{id}, handle_{std::move(handle)} {}

    ProcessId id_;
    std::shared_ptr<void> handle_;                    // where the system has one
    mutable std::optional<std::uint32_t> exit_code_;  // once reaped, it cannot be asked again
};

}  // namespace mavlix::host
