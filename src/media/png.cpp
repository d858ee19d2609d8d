#include "media/png.h"

#include <png.h>

#include <memory>

namespace mavlix::media {
namespace {

// A file of a few kilobytes can unpack to gigabytes.
constexpr auto most_pixels = core::PictureSize{7680, 4320}.pixels();

// The signature, then the length and the name of the first chunk, which begins with the size.
constexpr std::string_view before_size{"\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16};

std::uint32_t big_endian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

}  // namespace

std::optional<core::PictureSize> png_size(std::string_view file) {
    if (!file.starts_with(before_size) || file.size() < before_size.size() + 8) return std::nullopt;
    file.remove_prefix(before_size.size());
    return core::PictureSize{big_endian(file.substr(0, 4)), big_endian(file.substr(4, 4))};
}

std::optional<Picture> decode_png(std::string_view file) {
    const auto size = png_size(file);
    if (!size || size->pixels() > most_pixels) return std::nullopt;

    png_image image{.version = PNG_IMAGE_VERSION};
    const std::unique_ptr<png_image, decltype(&png_image_free)> release{&image, &png_image_free};
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;

    image.format = PNG_FORMAT_BGRA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;  // or libpng takes 16-bit samples for linear, and brightens them
    Picture picture{*size, std::string(PNG_IMAGE_SIZE(image), '\0')};
    if (!png_image_finish_read(&image, nullptr, picture.bgra.data(), 0, nullptr)) return std::nullopt;
    return picture;
}

}  // namespace mavlix::media
