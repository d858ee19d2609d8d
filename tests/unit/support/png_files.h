#pragma once

#include "base/encoding.h"

// Files of one pixel, whose samples are letters so that a test can read them.
namespace mavlix::test::png {

/// Its samples are "RGBA".
inline std::string upper_case() {
    return *base64_decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mMIcndyBAAC5wEdKnUvqwAAAABJRU5ErkJggg==");
}

/// Its samples are "rgba".
inline std::string lower_case() {
    return *base64_decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mMoSk9KBAAEJwGdZBmn8AAAAABJRU5ErkJggg==");
}

/// It claims 65536 x 65536 pixels, which in 32 bits are none.
inline std::string huge() {
    return *base64_decode(
        "iVBORw0KGgoAAAANSUhEUgABAAAAAQAACAYAAABshDDjAAAADUlEQVR42mMIcndyBAAC5wEdKnUvqwAAAABJRU5ErkJggg==");
}

}  // namespace mavlix::test::png
