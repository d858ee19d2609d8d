/*
 * Holds a picture's dimensions and derives its area.
 */
#pragma once

#include <cstdint>

namespace mavlix::core {

/// In pixels.
struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // Widened before multiplying, since 65536 x 65536 would wrap to 0 in 32 bits.
    constexpr std::uint64_t pixels() const { return std::uint64_t{width} * height; }

    bool operator==(const PictureSize&) const = default;
};

}  // namespace mavlix::core
