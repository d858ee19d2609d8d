#pragma once

#include "base/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace mavlix::host {

/// How releases for this machine are named and packed.
struct ReleaseKind {
    std::string target;
    std::string arch;
    std::string packaging;
};

ReleaseKind release_kind();

/// Puts a verified package in the place of `executable`, which may be running. A failure leaves it as it was. Blocks.
Result<> install_package(std::string_view package, const std::filesystem::path& executable);

}  // namespace mavlix::host
