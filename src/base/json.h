#pragma once

#include "base/result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix {

/// Objects keep their members in the order of insertion, which peers and stored files show.
/// Copy with `=` or parentheses: `Json copy{other}` makes an array of one element.
using Json = nlohmann::ordered_json;

/// The one way in for outside text. It takes time in proportion to the length, however many members an object has.
/// Of a repeated key the last value counts, at the place of the first. Refuses nesting deep enough to exhaust the stack
/// of later copies. The error names a line and column, but never quotes the text, which may hold secrets.
Result<Json> parse_json(std::string_view text);

/// As `parse_json`, but refuses a text whose value would take more than `most_memory` bytes, as counted by the blocks
/// that its arrays, objects, members and long texts take, with what the allocator adds to each. So counted, a list of
/// the backend's court records takes some three and a half times its length, one of tiny objects ten, one of empty
/// objects twenty-one.
Result<Json> parse_json_within(std::string_view text, std::size_t most_memory);

/// As `parse_json`, but an object keeps each member as it came, so that a repeated key can be refused.
Result<Json> parse_json_keeping_repeats(std::string_view text);

/// Compact text. Bytes that are not UTF-8 become U+FFFD, where `dump()` would throw.
std::string json_text(const Json& value);

/// As `json_text`, with one tab per level.
std::string pretty_json_text(const Json& value);

/// The member of an object; null when it is missing or `object` is no object.
const Json& json_field(const Json& object, std::string_view key);

/// The member when it is a string, else the empty text.
std::string json_field_text(const Json& object, std::string_view key);

std::optional<std::string> json_string(const Json& value);

/// The value when it is an integer of 0 or more.
std::optional<std::uint64_t> json_unsigned(const Json& value);

/// A string as it is, a number as its JSON text, anything else as the empty text.
std::string json_value_text(const Json& value);

/// The elements of an array; none for any other value.
Json::array_t json_array_or_empty(const Json& value);

template <class T>
Json json_or_null(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

}  // namespace mavlix
