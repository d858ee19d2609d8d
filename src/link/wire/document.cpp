#include "link/wire/document.h"

namespace mavlix::link {

std::optional<Json> parse_document(std::string_view text) {
    // The library would skip a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    auto document = parse_json_keeping_repeats(text);
    if (!document) return std::nullopt;
    return std::optional<Json>{std::in_place, std::move(*document)};
}

}  // namespace mavlix::link
