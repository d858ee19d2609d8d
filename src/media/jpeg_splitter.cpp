/*
 * Gathers bytes over several calls and cuts out each stretch from a start marker to the next end
 * marker.
 */
#include "media/jpeg_splitter.h"

namespace mavlix::media {
namespace {

constexpr std::string_view start_marker = "\xFF\xD8";
constexpr std::string_view end_marker = "\xFF\xD9";

}  // namespace

std::vector<std::string> JpegSplitter::push(std::string_view bytes) {
    pending_ += bytes;
    std::vector<std::string> images;
    std::string_view rest = pending_;
    for (;;) {
        const auto start = rest.find(start_marker);
        if (start == std::string_view::npos) {
            // A final 0xFF is kept, since its 0xD8 may come with the next push.
            rest.remove_prefix(rest.size() - (rest.ends_with(start_marker.front()) ? 1 : 0));
            break;
        }
        rest.remove_prefix(start);
        const auto end = rest.find(end_marker, start_marker.size());
        if (end == std::string_view::npos) break;
        rest.remove_prefix(images.emplace_back(rest.substr(0, end + end_marker.size())).size());
    }
    // `rest` points into `pending_`, so the erase comes last. An unfinished image above the limit
    // is dropped whole.
    pending_.erase(0, rest.size() > largest_image ? pending_.size() : pending_.size() - rest.size());
    return images;
}

}  // namespace mavlix::media
