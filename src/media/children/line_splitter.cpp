/*
 * Gathers bytes across calls until a line ends; an unfinished rest stays in `pending_` for the
 * next call.
 */
#include "media/children/line_splitter.h"

#include "base/text.h"

namespace mavlix::media {

std::vector<std::string> LineSplitter::push(std::string_view bytes) {
    std::vector<std::string> lines;
    for (;;) {
        const auto end = bytes.find_first_of("\r\n");
        // Without a line end `end` is npos, so this takes whatever still fits; the excess of an
        // overlong line is dropped.
        pending_ += bytes.substr(0, std::min(end, longest_line - pending_.size()));
        if (end == std::string_view::npos) return lines;

        const auto text = to_valid_utf8(pending_);
        if (const auto line = trim(text); !line.empty()) lines.emplace_back(line);
        pending_.clear();
        bytes.remove_prefix(end + 1);
    }
}

}  // namespace mavlix::media
