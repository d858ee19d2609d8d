#pragma once

#include <cerrno>
#include <system_error>

namespace mavlix::host {

inline std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace mavlix::host
