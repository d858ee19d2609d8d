/*
 * Checks that the input written as a JSON string can be parsed, and that an input which is JSON
 * keeps its value through compact and indented text.
 */
#include "base/json.h"

#include "fuzz.h"

#include <cassert>

namespace mavlix {

void fuzz::check(std::string_view input) {
    assert(parse_json(json_text(input)).has_value() && "any bytes can be written as a string");

    const auto value = parse_json(input);
    if (!value) return;
    assert(parse_json(json_text(*value)) == *value);
    assert(parse_json(pretty_json_text(*value)) == *value);
}

}  // namespace mavlix
