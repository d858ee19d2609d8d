#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mavlix::media {

/// Cuts a child's standard error into trimmed, non-empty UTF-8 lines.
/// A carriage return ends a line too, since that is how ffmpeg writes its progress.
class LineSplitter {
public:
    /// The lines that these bytes complete.
    std::vector<std::string> push(std::string_view bytes);

private:
    static constexpr std::size_t longest_line = 65'536;

    std::string pending_;
};

}  // namespace mavlix::media
