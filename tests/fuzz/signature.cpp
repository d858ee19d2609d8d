/*
 * Gives the verifier arbitrary signatures: none may pass for another text, and one that passes for
 * "package" must contain a trusted comment starting with "release".
 */
#include "base/encoding.h"
#include "core/update/minisign.h"
#include "fuzz.h"

#include <cassert>
#include <tuple>

namespace mavlix {

// The seeds are signatures of the text "package" under this key.
constexpr std::string_view public_key =
    "untrusted comment:\nRWQipklRt9YQnHjz2xbLiaNFUdNbegdFP2gi9f/5oYo41j+0/VSfxWqJ\n";

void fuzz::check(std::string_view input) {
    const auto key = base64_encode(public_key);
    const auto file = base64_encode(input);
    assert(base64_decode(file) == input);

    assert(!core::verify_minisign("another package", file, key));
    if (core::verify_minisign("package", file, key)) assert(input.contains("\ntrusted comment: release"));

    // Here the signature is not wrapped in base64, and below it also serves as the key; either
    // verdict will do, as long as the call returns.
    std::ignore = core::verify_minisign("package", input, key);
    std::ignore = core::verify_minisign("package", file, file);
}

}  // namespace mavlix
