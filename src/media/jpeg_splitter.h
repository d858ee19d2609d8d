#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mavlix::media {

/// Cuts the preview's output, JPEG images with nothing between them, into single images.
class JpegSplitter {
public:
    static constexpr std::size_t largest_image = 10 << 20;

    /// The images that these bytes complete.
    std::vector<std::string> push(std::string_view bytes);

private:
    std::string pending_;  ///< an unfinished image, or the first half of a start marker
};

}  // namespace mavlix::media
