/*
 * Checks texts against limits counted in characters, not bytes, where a text exactly at its limit
 * passes, and names records for the messages.
 */
#include "core/setup/text_limits.h"

#include "base/text.h"

namespace mavlix::core {
namespace {

constexpr std::size_t longest_name_shown = 64;

}  // namespace

Result<> check_length(std::string_view text, const TextLimit& limit) {
    if (count_characters(text) <= limit.characters) return {};
    return fail("The {} is too long: at most {} characters.", limit.what, limit.characters);
}

Result<> check_length(std::string_view text, const TextLimit& limit, std::string_view record) {
    if (count_characters(text) <= limit.characters) return {};
    return fail("The {} of {} is too long: at most {} characters.", limit.what, record, limit.characters);
}

std::string record_name(std::string_view kind, std::string_view name) {
    if (count_characters(name) <= longest_name_shown) return fmt::format("{} {}", kind, name);
    // The ellipsis takes the last of the 64 characters: a name of 70 shows its first 63, one of 64
    // stays whole.
    return fmt::format("{} {}\u2026", kind, first_characters(name, longest_name_shown - 1));
}

}  // namespace mavlix::core
