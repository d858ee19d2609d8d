/*
 * Holds a public key and two signatures as the text of minisign's own files, so that signature
 * checks can be tested without the tool. The line breaks inside the raw strings are part of that
 * format.
 */
#pragma once

#include <string_view>

namespace mavlix::test {

// Made with minisign, over the text "package".
inline constexpr std::string_view minisign_public_key = R"(untrusted comment: minisign public key 9C10D6B75149A622
RWQipklRt9YQnHjz2xbLiaNFUdNbegdFP2gi9f/5oYo41j+0/VSfxWqJ
)";
// In minisign's prehashed form the signature covers a BLAKE2b hash of the text.
inline constexpr std::string_view minisign_prehashed = R"(untrusted comment: test
RUQipklRt9YQnLWb/K2tuf5sk0hdS+DklREdOk6MAnBVLYm0oMi9IQ3MiHEGFZh7doGFD0dOILvK21C55R5EfkDEexRKHtBwJwI=
trusted comment: release
1PD3EKHK/onTqAfhaePL+/vlopSxmMGMF/GOqUd400GioS1L8qJaaQjc6iaUMUSiDwU6wVaI8z/s7r6ud49PAA==
)";
// In the legacy form it covers the text itself.
inline constexpr std::string_view minisign_legacy = R"(untrusted comment: test
RWQipklRt9YQnAzwPghau0q4/j6QZp4ypad7tIZeX4O2KE+I47YTD64QioIfuJV3+vWmEvP2I3FmDIeX9gWZrbmse3ZapcZbBww=
trusted comment: release
d6GVIdZB/kTX+YLRUp4D26570KZh5DqWwuttYkTRCi3WU2Li1Q0l3dkAfe26/j9t5mXvLz03Ckn9NAVRKd1mCA==
)";

}  // namespace mavlix::test
