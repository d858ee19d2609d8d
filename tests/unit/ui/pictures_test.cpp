/*
 * Checks the thumbnails made from files and the preview images decoded from bytes that came over
 * the link. A thumbnail is made on another thread, so a changed file yields the earlier result
 * until finish_thumbnails() has run. A preview is replaced once the shown one has been painted,
 * and a refresh that decoded something holds back the next until the redraw count moves.
 */
#include "host/files.h"
#include "support/scratch_dir.h"
#include "ui/model/preview_images.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace mavlix::ui {
namespace {

using Size = std::pair<int, int>;

// A binary PGM: a short text header, then one byte a pixel.
std::string grey_picture(int width, int height) {
    return fmt::format("P5 {} {} 255\n", width, height) + std::string(static_cast<std::size_t>(width * height), '\x80');
}

// No picture counts as 0 by 0, which is what the empty expectations below stand for.
Size size_of(const std::optional<Picture>& picture) { return picture ? Size{picture->width, picture->height} : Size{}; }

TEST(Thumbnail, FitsWhateverTheFileHoldsNow) {
    limit_picture_sizes();
    // A whole picture of one bit a pixel, which at four bytes a pixel is just over the limit.
    constexpr int huge = 11'592;
    // Pictures are scaled to a box of 192 by 192: 400 by 100 shrinks to 192 by 48, and 50 by 50
    // grows to fill it. For 1 by 1000 the width would round to 0, and is kept at 1. The last file
    // has about 16.8 million bytes of samples but would need 537,497,856 once decoded.
    const struct {
        std::string content;
        Size expected;
    } cases[]{
        {grey_picture(400, 100), {192, 48}},
        {grey_picture(50, 50), {192, 192}},
        {grey_picture(1, 1000), {1, 192}},
        {"not a picture", {}},
        {fmt::format("P4 {0} {0}\n", huge) + std::string(std::size_t{huge} * huge / 8, '\0'), {}},
    };
    const test::ScratchDir folder;
    const auto path = folder / "logo.png";
    // There is no file yet.
    EXPECT_FALSE(load_thumbnail(path.string()));

    auto modified = std::filesystem::file_time_type::clock::now();
    std::optional<Picture> earlier;
    for (const auto& [content, expected] : cases) {
        ASSERT_TRUE(host::write_file(path, content));
        // The times are set two seconds apart, so that a file system with a coarse clock cannot
        // give two versions the same one.
        std::filesystem::last_write_time(path, modified += std::chrono::seconds{2});
        EXPECT_EQ(load_thumbnail(path.string()), earlier) << "made meanwhile on a thread of its own";
        finish_thumbnails();
        const auto thumbnail = earlier = load_thumbnail(path.string());
        EXPECT_EQ(size_of(thumbnail), expected);
        EXPECT_EQ(load_thumbnail(path.string()), thumbnail) << "decoded twice";
    }
}

TEST(PreviewImages, DecodesOnlyWhatIsNewAndWillBeSeen) {
    link::Previews previews;
    PreviewImages images;
    // The count goes up with every refresh in this test, so that only the painted flag can hold a
    // picture back.
    std::uint64_t redraws = 0;
    previews.put(9001, grey_picture(4, 3));
    images.refresh(previews.copy(), ++redraws);
    const auto first = images.of(9001);
    EXPECT_EQ(size_of(first), Size(4, 3));

    previews.put(9001, grey_picture(16, 9));
    images.refresh(previews.copy(), ++redraws);
    EXPECT_EQ(images.of(9001), first) << "not painted";
    *first->painted = true;
    // The bytes are the same as at the last refresh, but now the first picture has been painted
    // and may give way.
    images.refresh(previews.copy(), ++redraws);
    const auto second = images.of(9001);
    EXPECT_EQ(size_of(second), Size(16, 9));

    *second->painted = true;
    images.refresh(previews.copy(), ++redraws);
    EXPECT_EQ(images.of(9001), second) << "unchanged";

    previews.put(9001, "damaged");
    images.refresh(previews.copy(), ++redraws);
    EXPECT_EQ(images.of(9001), second) << "damaged";
    previews.put(9001, grey_picture(2, 2));
    images.refresh(previews.copy(), ++redraws);
    EXPECT_EQ(size_of(images.of(9001)), Size(2, 2)) << "the damaged picture was never shown, and is not waited for";
}

TEST(PreviewImages, WaitForTheWindowToBeRedrawnAfterTheyDecodedSomething) {
    link::Previews previews;
    PreviewImages images;
    previews.put(9001, grey_picture(4, 3));
    images.refresh(previews.copy(), 7);
    *images.of(9001)->painted = true;

    previews.put(9001, grey_picture(16, 9));
    previews.put(9002, grey_picture(2, 2));
    // The count is still 7, so nothing is decoded: neither the new bytes for 9001, although its
    // picture was painted, nor the first ones for 9002.
    images.refresh(previews.copy(), 7);
    EXPECT_EQ(size_of(images.of(9001)), Size(4, 3)) << "no redraw since";
    EXPECT_FALSE(images.of(9002));

    images.refresh(previews.copy(), 8);
    EXPECT_EQ(size_of(images.of(9001)), Size(16, 9));
    EXPECT_EQ(size_of(images.of(9002)), Size(2, 2));

    // A fresh object is needed here, as the other has already decoded something at its last count.
    PreviewImages waiting;
    waiting.refresh({}, 3);
    previews.put(9003, grey_picture(2, 2));
    waiting.refresh(previews.copy(), 3);
    EXPECT_TRUE(waiting.of(9003)) << "a refresh that decoded nothing waits for no redraw";
}

}  // namespace
}  // namespace mavlix::ui
