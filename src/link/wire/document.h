#pragma once

#include "base/json.h"

namespace mavlix::link {

/// Parses JSON for `read_form`, which refuses a repeated key, and so needs to see every member of an object.
std::optional<Json> parse_document(std::string_view text);

}  // namespace mavlix::link
