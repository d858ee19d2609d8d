#pragma once

#include <string_view>

namespace mavlix {

/// The running version, from the project's CMake declaration.
std::string_view app_version();

}  // namespace mavlix
