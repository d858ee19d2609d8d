/*
 * Feeds the line and JPEG splitters the same bytes in reads of every size from one byte to the
 * whole, and expects the same pieces each time. A splitter must therefore keep unfinished input
 * between calls of `push`.
 */
#include "media/children/line_splitter.h"
#include "media/jpeg_splitter.h"

#include <gmock/gmock.h>

namespace mavlix::media {
namespace {

using Texts = std::vector<std::string>;

template <class Splitter>
Texts split_in_reads_of(std::size_t size, std::string_view bytes) {
    Splitter splitter;
    Texts found;
    for (std::size_t at = 0; at < bytes.size(); at += size)
        for (auto& piece : splitter.push(bytes.substr(at, size))) found.push_back(std::move(piece));
    return found;
}

std::string image(std::string_view body) { return "\xFF\xD8" + std::string{body} + "\xFF\xD9"; }

TEST(LineSplitter, GivesTheSameLinesWhereverTheReadsEnd) {
    // Either \r or \n ends a line. Blank lines and outer spaces are dropped, a byte that is not
    // UTF-8 becomes U+FFFD, and the unended last line is not given.
    const std::string_view output = "a\r\nframe=1\rframe=2\r \t\n\n  caf\xC3\xA9 \xFF \nunfinished";
    for (std::size_t size = 1; size <= output.size(); ++size)
        EXPECT_EQ(split_in_reads_of<LineSplitter>(size, output), (Texts{"a", "frame=1", "frame=2", "café \uFFFD"}));
}

TEST(JpegSplitter, GivesTheSameImagesWhereverTheReadsEnd) {
    // The second image holds a start marker inside it and an \xFF just before its end marker;
    // neither may split or shorten it.
    const Texts images{image("one"), image("\xFF\xFF\xD8 two \xFF"), image("")};
    const auto output = "noise\xFF\xD9\xFF" + images[0] + images[1] + "gap" + images[2] + "\xFF\xD8 unfinished";
    for (std::size_t size = 1; size <= output.size(); ++size)
        EXPECT_EQ(split_in_reads_of<JpegSplitter>(size, output), images) << size;
}

TEST(JpegSplitter, GivesUpOnAnImageThatNeverEnds) {
    JpegSplitter splitter;
    // With its marker this is two bytes over the limit, so the image is dropped, and the end
    // marker that comes later completes nothing.
    splitter.push("\xFF\xD8" + std::string(JpegSplitter::largest_image, 'x'));
    EXPECT_EQ(splitter.push("\xFF\xD9" + image("next")), Texts{image("next")});
}

}  // namespace
}  // namespace mavlix::media
