/*
 * Decodes one-pixel PNGs held as base64 text and compares the pixel's four bytes, then checks that
 * a truncated or oversized file gives an error instead of a picture.
 */
#include "media/png.h"

#include "support/png_files.h"

#include <gtest/gtest.h>

namespace mavlix::media {
namespace {

TEST(Png, EveryKindOfFileBecomesBgra) {
    const struct {
        const char* kind;
        const char* file;
        // The bytes are in memory order: blue, green, red, alpha. A source without transparency
        // must come out opaque, with \xFF as its alpha.
        const char* pixel;
    } cases[]{
        {"no alpha", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR42mMIcncCAAHKANwlkY8eAAAAAElFTkSuQmCC",
         "BGR\xFF"},
        {"16-bit grey",
         "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABEAAAAABq7kcWAAAAC0lEQVR42mNwdwcAANgAj2MSmqEAAAAASUVORK5CYII=", "GGG\xFF"},
        {"palette",
         "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAMAAAAoyzS7AAAAA1BMVEVSR0LvqD56AAAAAXRSTlNBQT2pYAAAAApJREFUeNpjYAAAAAIAAeUn3"
         "v"
         "wAAAAASUVORK5CYII=",
         "BGRA"},
    };
    for (const auto& [kind, file, pixel] : cases)
        EXPECT_EQ(decode_png(*base64_decode(file)).value().bgra, pixel) << kind;
}

TEST(Png, RefusesAFileThatIsCutShortOrWouldFillTheMemory) {
    const auto file = test::png::upper_case();
    // A PNG's 8-byte signature and 25-byte IHDR chunk end at byte 33, so 20 and 30 cut inside the
    // header, 45 cuts in what follows it, and 0 is an empty file.
    for (const std::size_t length : {0, 20, 30, 45}) EXPECT_FALSE(decode_png(file.substr(0, length))) << length;
    EXPECT_FALSE(decode_png(test::png::huge()));
}

}  // namespace
}  // namespace mavlix::media
