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
/// An installer that takes longer than `limit` is ended, and that is a failure too.
Task<Result<>> install_package(std::string package, std::filesystem::path executable, Duration limit);

/// Runs an installer to its end. Once `limit` has passed it is ended, with all that it started.
Task<Result<>> run_installer(std::filesystem::path installer, std::vector<std::string> arguments, Duration limit);

}  // namespace mavlix::host
