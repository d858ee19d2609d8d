#pragma once

#include "base/result.h"

#include <string_view>

namespace mavlix::core {

/// Checks a package as minisign does: in its prehashed or its legacy form, with the key's id and the trusted comment.
/// `signature` is the base64 of the whole ".minisig" file, `public_key` that of the whole ".pub" file.
Result<> verify_minisign(std::string_view package, std::string_view signature, std::string_view public_key);

}  // namespace mavlix::core
