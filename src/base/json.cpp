#include "base/json.h"

#include <algorithm>

namespace mavlix {
namespace {

constexpr int max_depth = 128;

/// The offset of the first bracket that nests too deeply.
std::optional<std::size_t> find_excess_nesting(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') in_string = !in_string;
        if (in_string && c == '\\') ++at;
        if (in_string) continue;
        if (c == ']' || c == '}') --depth;
        if ((c == '[' || c == '{') && ++depth > max_depth) return at;
    }
    return std::nullopt;
}

Failure fail_at(std::string_view what, std::string_view text, std::size_t offset) {
    const auto before = text.substr(0, offset);
    const auto line_start = before.rfind('\n') + 1;  // no line feed: npos wraps to 0
    return fail("{} at line {} column {}", what, std::ranges::count(before, '\n') + 1, before.size() - line_start + 1);
}

std::string dump(const Json& value, int indent) {
    return value.dump(indent, '\t', false, Json::error_handler_t::replace);
}

}  // namespace

Result<Json> parse_json(std::string_view text) {
    // The library would take a NUL for the end of the text and ignore what follows.
    if (const auto at = text.find('\0'); at != std::string_view::npos) return fail_at("invalid JSON", text, at);
    if (const auto at = find_excess_nesting(text)) return fail_at("nested too deeply", text, *at);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        return fail_at("invalid JSON", text, error.byte - 1);
    } catch (const Json::exception&) {
        return fail("number out of range");
    }
}

std::string json_text(const Json& value) { return dump(value, -1); }

std::string pretty_json_text(const Json& value) { return dump(value, 1); }

const Json& json_field(const Json& object, std::string_view key) {
    static const Json null;
    const auto member = object.find(key);
    return member == object.end() ? null : *member;
}

std::string json_field_text(const Json& object, std::string_view key) {
    return json_string(json_field(object, key)).value_or("");
}

std::optional<std::string> json_string(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::uint64_t> json_unsigned(const Json& value) {
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value >= 0)) return std::nullopt;
    return value.get<std::uint64_t>();
}

std::string json_value_text(const Json& value) {
    return value.is_number() ? json_text(value) : json_string(value).value_or("");
}

Json::array_t json_array_or_empty(const Json& value) {
    return value.is_array() ? value.get_ref<const Json::array_t&>() : Json::array_t{};
}

}  // namespace mavlix
