#pragma once

#include "base/text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace mavlix::core {

/// Whether the camera answered, but with a fault or a refusal. A camera whose clock is wrong refuses good logins.
inline bool is_onvif_auth_failure(std::string_view error) {
    constexpr std::array words{"onvif soap fault",      "wrong onvif soap response",
                               "sender not authorized", "unauthorized",
                               "notauthorized",         "authentication error: access denied"};
    const auto text = to_lower(error);
    return std::ranges::any_of(words, [&](const char* word) { return text.contains(word); });
}

}  // namespace mavlix::core
