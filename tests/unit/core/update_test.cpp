#include "base/encoding.h"
#include "base/json.h"
#include "base/text.h"
#include "core/update/minisign.h"
#include "core/update/release.h"
#include "core/update/semantic_version.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(SemanticVersion, OrdersByPrecedenceNotByText) {
    const char* rising[]{"1.0.0-2", "1.0.0-11", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-b",
                         "v1.0.0",  "1.0.9+x",  "1.0.10",      "2.0.0"};
    for (std::size_t i = 1; i < std::size(rising); ++i)
        EXPECT_LT(SemanticVersion::parse(rising[i - 1]).value(), SemanticVersion::parse(rising[i]).value())
            << rising[i];
    for (const auto* text : {"", "1.0", "1.0.0.0", "01.0.0", "1.0.0-", "1.0.0\n", "1.0.99999999999999999999"})
        EXPECT_FALSE(SemanticVersion::parse(text)) << text;
}

TEST(Release, IsOfferedOnlyWhenNewerAndSafeToFetch) {
    const auto offer = [](const char* version, const char* url) {
        return newer_release(json_text({{"version", version}, {"url", url}, {"signature", "x"}}), "3.0.8");
    };
    EXPECT_EQ(offer("3.0.10", "https://a.example/p").value()->version, "3.0.10");
    EXPECT_FALSE(offer("3.0.8+rebuilt", "https://a.example/p").value());
    EXPECT_FALSE(offer("3.0.10", "http://a.example/p"));
    EXPECT_FALSE(offer("latest", "https://a.example/p"));
}

// Made with minisign, over the text "package".
constexpr std::string_view public_key = R"(untrusted comment: minisign public key 9C10D6B75149A622
RWQipklRt9YQnHjz2xbLiaNFUdNbegdFP2gi9f/5oYo41j+0/VSfxWqJ
)";
constexpr std::string_view prehashed = R"(untrusted comment: test
RUQipklRt9YQnLWb/K2tuf5sk0hdS+DklREdOk6MAnBVLYm0oMi9IQ3MiHEGFZh7doGFD0dOILvK21C55R5EfkDEexRKHtBwJwI=
trusted comment: release
1PD3EKHK/onTqAfhaePL+/vlopSxmMGMF/GOqUd400GioS1L8qJaaQjc6iaUMUSiDwU6wVaI8z/s7r6ud49PAA==
)";
constexpr std::string_view legacy = R"(untrusted comment: test
RWQipklRt9YQnAzwPghau0q4/j6QZp4ypad7tIZeX4O2KE+I47YTD64QioIfuJV3+vWmEvP2I3FmDIeX9gWZrbmse3ZapcZbBww=
trusted comment: release
d6GVIdZB/kTX+YLRUp4D26570KZh5DqWwuttYkTRCi3WU2Li1Q0l3dkAfe26/j9t5mXvLz03Ckn9NAVRKd1mCA==
)";

TEST(Minisign, AcceptsBothFormsAndNoChangeToWhatIsSigned) {
    const auto verify = [](std::string_view package, std::string_view signature) {
        return verify_minisign(package, base64_encode(signature), base64_encode(public_key));
    };
    for (const auto signature : {prehashed, legacy}) {
        EXPECT_TRUE(verify("package", signature));
        EXPECT_TRUE(verify("package", replace_all(signature, "\n", "\r\n")));
        EXPECT_EQ(verify("packagE", signature).error(), "the package does not match its signature");
        EXPECT_EQ(verify("package", replace_all(signature, "release", "re1ease")).error(),
                  "the signature's trusted comment was changed");
        for (std::size_t kept = 0; kept + 1 < signature.size(); ++kept)
            EXPECT_FALSE(verify("package", signature.substr(0, kept))) << kept;
    }
    EXPECT_EQ(verify_minisign("package", base64_encode(legacy), "").error(), "the public key is malformed");
}

}  // namespace
}  // namespace mavlix::core
