#pragma once

#include "base/result.h"
#include "base/task.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::host {

/// How releases for this machine are named and packed.
struct ReleaseKind {
    std::string target;
    std::string arch;
    std::string packaging;
};

ReleaseKind release_kind();

/// Puts a verified package in the place of `executable`, which may be running. A failure leaves it as it was.
/// An installer that takes longer than `limit` is ended, and that is a failure too. The build that it replaces is
/// kept at `previous_build`, until the new one has taken over.
Task<Result<>> install_package(std::filesystem::path package, std::filesystem::path executable, Duration limit);

/// Where the build that an update replaces waits, beside the executable.
std::filesystem::path previous_build(const std::filesystem::path& executable);

/// Puts the previous build back in place of a new one that did not come up.
Result<> restore_previous_build(const std::filesystem::path& executable);

/// Once the new build has taken over.
void drop_previous_build(const std::filesystem::path& executable);

/// Runs an installer to its end. Once `limit` has passed it is ended, with all that it started.
Task<Result<>> run_installer(std::filesystem::path installer, std::vector<std::string> arguments, Duration limit);

}  // namespace mavlix::host
