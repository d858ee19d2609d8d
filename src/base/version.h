#pragma once

#include <string_view>

namespace mavlix {

/// The running version, from the project's CMake declaration.
std::string_view app_version();

/// Seven digits of the commit that was built; empty outside a checkout.
std::string_view source_revision();

}  // namespace mavlix
