#pragma once

#include <cstdint>
#include <string_view>

namespace mavlix::core {

/// Where a broadcast's scoreboard begins, in pixels of the picture. Without a logo that is the very corner.
struct ScoreboardPosition {
    int x = 0;
    int y = 0;

    bool operator==(const ScoreboardPosition&) const = default;
};

/// Just right of what is visible of the logo, whose `pixels` have four bytes each, alpha last.
/// A logo of which nothing is visible or known is taken to fill its width.
ScoreboardPosition scoreboard_position(std::uint32_t logo_width, std::string_view pixels);

}  // namespace mavlix::core
