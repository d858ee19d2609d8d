#pragma once

#include "base/result.h"
#include "base/text.h"
#include "core/record_id.h"

namespace mavlix::backend {

/// The path of a record under `collection`, unless its id could lead anywhere else.
inline Result<std::string> record_path(std::string_view collection, std::string_view id) {
    if (!core::is_valid_record_id(id)) return fail("unusable id {}", debug_quoted(id));
    return fmt::format("{}{}", collection, id);
}

}  // namespace mavlix::backend
