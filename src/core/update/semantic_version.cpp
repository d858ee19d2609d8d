#include "core/update/semantic_version.h"

#include "base/text.h"

#include <re2/re2.h>

#include <algorithm>

namespace mavlix::core {

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    static const RE2 pattern{R"(v?(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
                             R"((?:-([[:alnum:]-]+(?:\.[[:alnum:]-]+)*))?(?:\+[[:alnum:].-]+)?)"};
    SemanticVersion version;
    auto& [major, minor, patch] = version.numbers_;
    std::string pre_release;
    if (!RE2::FullMatch(text, pattern, &major, &minor, &patch, &pre_release)) return fail("not a semantic version");
    if (pre_release.empty()) return version;

    for (const auto identifier : split(pre_release, '.')) {
        const bool is_word = !std::ranges::all_of(identifier, is_digit);
        version.pre_release_.push_back({is_word, is_word ? 0 : identifier.size(), std::string{identifier}});
    }
    return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    if (numbers_ != other.numbers_) return numbers_ <=> other.numbers_;
    if (pre_release_.empty() || other.pre_release_.empty()) return pre_release_.empty() <=> other.pre_release_.empty();
    return pre_release_ <=> other.pre_release_;
}

}  // namespace mavlix::core
