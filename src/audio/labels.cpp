#include "audio/labels.h"

#include "base/text.h"

#include <re2/re2.h>

#include <algorithm>

namespace mavlix::audio::labels {
namespace {

/// Ignores the case of every alphabet, not only of ASCII.
bool begins_with(const std::string& text, const std::string& start) {
    return !start.empty() && RE2::PartialMatch(text, "(?i)^" + RE2::QuoteMeta(to_valid_utf8(start)));
}

}  // namespace

std::string normalize_label(std::string_view label) {
    static const RE2 blanks{R"([\s\p{Z}]+)"};

    const auto lowered = to_lower(trim(label));
    std::string_view name = lowered;
    if (name.ends_with(')')) name = name.substr(0, name.rfind(" ("));
    for (const std::string_view role : {"default - ", "communications - "})
        if (name.starts_with(role)) name.remove_prefix(role.size());

    std::string normalized{trim(name)};
    RE2::GlobalReplace(&normalized, blanks, " ");
    return normalized;
}

std::optional<std::string> find_device(std::string_view label, std::span<const std::string> names) {
    const auto wanted = normalize_label(label);
    if (wanted.empty()) return std::nullopt;

    const auto extends = [&](const std::string& name) { return begins_with(normalize_label(name), wanted); };
    const auto shortens = [&](const std::string& name) { return begins_with(wanted, normalize_label(name)); };

    // Two microphones of one model differ only in what normalising removes.
    auto found = std::ranges::find(names, label);
    if (found == names.end())
        found = std::ranges::find_if(names, [&](auto& name) { return extends(name) && shortens(name); });
    if (found == names.end())
        found = std::ranges::find_if(names, [&](auto& name) { return extends(name) || shortens(name); });
    if (found == names.end()) return std::nullopt;
    return *found;
}

}  // namespace mavlix::audio::labels
