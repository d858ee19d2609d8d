#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::ui {

/// A decoded picture: 8-bit RGBA, row after row. Copies share the pixels, and only copies are equal.
struct Picture {
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::uint8_t> pixels;
    /// Set once a view has painted it, by that view. Copies share it.
    std::shared_ptr<std::atomic<bool>> painted = std::make_shared<std::atomic<bool>>(false);

    bool operator==(const Picture&) const = default;
};

/// Bounds what decoding a picture may allocate. The bound holds for the whole process, and threads read it unguarded:
/// set it once at start, before any picture is decoded.
void limit_picture_sizes();

/// The format is told from the content. None for anything else than a picture, and for one that is absurdly large.
std::optional<Picture> decode_picture(std::string_view bytes);

/// A picture file, fitted to 192 × 192. The file is read again only once it has changed, on a thread of its own:
/// until that is done, this gives what the file held before, or nothing.
std::optional<Picture> load_thumbnail(const std::string& path);

/// Waits until the thumbnails under way are done.
void finish_thumbnails();

}  // namespace mavlix::ui
