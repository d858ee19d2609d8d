#pragma once

#include "core/picture_size.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::media {

/// Four bytes a pixel, in rows from the top with no gaps between them.
struct Picture {
    core::PictureSize size;
    std::string bgra;
};

/// The size that the file's header claims, whatever follows it. None when it is no PNG file.
std::optional<core::PictureSize> png_size(std::string_view file);

/// Reads any colour type and depth. None for a damaged file, or one that claims more pixels than 8K video has.
std::optional<Picture> decode_png(std::string_view file);

}  // namespace mavlix::media
