#include "core/live/scoreboard_position.h"

#include "core/argv/overlays.h"

#include <algorithm>
#include <cmath>

namespace mavlix::core {

ScoreboardPosition scoreboard_position(std::uint32_t logo_width, std::string_view pixels) {
    // The logo's margin and a gap, less the clear border that the scoreboard's own picture has.
    constexpr int shift = 15 + 10 - 12;
    constexpr int top = 15 - 12;
    constexpr unsigned char faint = 10;

    std::size_t visible_width = 0;
    for (std::size_t pixel = 0; pixel < pixels.size() / 4; ++pixel)
        if (static_cast<unsigned char>(pixels[4 * pixel + 3]) > faint)
            visible_width = std::max(visible_width, pixel % logo_width + 1);

    const double filled = visible_width == 0 ? 1 : static_cast<double>(visible_width) / logo_width;
    return {static_cast<int>(std::lround(filled * argv::overlay_image_width)) + shift, top};
}

}  // namespace mavlix::core
