/*
 * Turns loosely typed settings into doubles: `value_to_number` sorts by JSON type and hands texts
 * to `text_to_number`, and both answer NaN for what they can't read.
 */
#include "core/loose_number.h"

#include "base/text.h"

#include <limits>

namespace mavlix::core {
namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

double value_to_number(const Json& value) {
    if (value.is_null()) return 0;
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return text_to_number(value.get_ref<const std::string&>());
    // A list counts as its sole item: [] and [null] give 0, [5] gives 5, but ["5"] and [1, 2] give
    // NaN.
    if (!value.is_array() || value.size() > 1) return not_a_number;
    if (value.empty() || value.front().is_null()) return 0;
    return value.front().is_number() ? value.front().get<double>() : not_a_number;
}

double text_to_number(std::string_view text) {
    text = trim(text);
    if (text.empty()) return 0;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        const auto number = parse_integer<std::int64_t>(text.substr(2), 16);
        return number ? static_cast<double>(*number) : not_a_number;
    }
    if (text == "Infinity" || text == "+Infinity") return infinity;
    if (text == "-Infinity") return -infinity;
    // Checked before parsing, so that words such as "inf" or "nan" never reach the parser, while
    // "-1.5e3" does.
    if (text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return not_a_number;
    return parse_double(text).value_or(not_a_number);
}

}  // namespace mavlix::core
