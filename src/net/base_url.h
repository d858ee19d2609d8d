#pragma once

#include <string>
#include <string_view>

namespace mavlix::net {

/// A configured address, made ready for a path that starts with '/'.
inline std::string without_trailing_slash(std::string_view url) {
    return std::string{url.substr(0, url.find_last_not_of('/') + 1)};
}

}  // namespace mavlix::net
