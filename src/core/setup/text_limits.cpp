#include "core/setup/text_limits.h"

#include "base/text.h"

namespace mavlix::core {

Result<> check_length(std::string_view text, const TextLimit& limit) {
    if (count_characters(text) <= limit.characters) return {};
    return fail("{} is too long: at most {} characters.", limit.what, limit.characters);
}

}  // namespace mavlix::core
