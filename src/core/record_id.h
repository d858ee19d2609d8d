#pragma once

#include "base/text.h"

#include <algorithm>
#include <string_view>

namespace mavlix::core {

/// Whether an id from the backend is safe to put into a request path or a file name.
inline bool is_valid_record_id(std::string_view id) {
    constexpr std::size_t longest = 64;
    const auto allowed = [](char c) { return is_alphanumeric(c) || c == '-' || c == '_'; };
    return !id.empty() && id.size() <= longest && std::ranges::all_of(id, allowed);
}

}  // namespace mavlix::core
