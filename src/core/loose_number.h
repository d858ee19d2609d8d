#pragma once

#include "base/json.h"

#include <string_view>

// Settings also come from the web dashboard, whose forms hand over numbers in many shapes.
namespace mavlix::core {

/// The number that a value stands for: null is 0, true is 1, a text is read; NaN when there is none.
double value_to_number(const Json& value);

/// Decimal, hexadecimal after "0x", or "Infinity". A blank text is 0; anything else is NaN.
double text_to_number(std::string_view text);

}  // namespace mavlix::core
