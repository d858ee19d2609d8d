#pragma once

#include "base/json.h"

namespace mavlix::link {

/// Parses JSON for `read_form`. Unlike `parse_json` it keeps every member of an object, so that a repeated key can be
/// refused, and so that an object of a million keys costs no more than its length.
std::optional<Json> parse_document(std::string_view text);

}  // namespace mavlix::link
