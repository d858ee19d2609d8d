/*
 * Follows an update from feed to installation: version texts are ordered, a manifest becomes an
 * offer, the package is checked against its signature, and the version in the signed comment is
 * held against the one offered. The last test asks the install history whether a version may go
 * ahead now. Where a release is compared with a running version, that version is 3.0.8.
 */
#include "base/encoding.h"
#include "base/json.h"
#include "base/text.h"
#include "core/update/minisign.h"
#include "core/update/release.h"
#include "core/update/semantic_version.h"
#include "support/minisign_keys.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(SemanticVersion, OrdersByPrecedenceNotByText) {
    // Each text ranks strictly below its right neighbour. Numeric pre-release parts compare as
    // numbers, so 2 comes before 11, and rank below words; a pre-release ranks below its release,
    // and 1.0.9 below 1.0.10.
    const char* rising[]{"1.0.0-2", "1.0.0-11", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-b",
                         "v1.0.0",  "1.0.9+x",  "1.0.10",      "2.0.0"};
    for (std::size_t i = 1; i < std::size(rising); ++i)
        EXPECT_LT(SemanticVersion::parse(rising[i - 1]).value(), SemanticVersion::parse(rising[i]).value())
            << rising[i];
    // Refused rather than repaired: missing, extra or empty parts, a leading zero, a trailing
    // newline, and a number of twenty digits, which no 64-bit integer holds.
    for (const auto* text : {"", "1.0", "1.0.0.0", "01.0.0", "1.0.0-", "1.0.0\n", "1.0.99999999999999999999"})
        EXPECT_FALSE(SemanticVersion::parse(text)) << text;
}

TEST(Release, IsOfferedOnlyWhenNewerAndSafeToFetch) {
    const auto offer = [](const char* version, const char* url) {
        return newer_release(json_text({{"version", version}, {"url", url}, {"signature", "x"}}), "3.0.8");
    };
    const auto offered = offer("3.0.10", "https://a.example/p");
    ASSERT_TRUE(std::holds_alternative<Release>(offered));
    EXPECT_EQ(std::get<Release>(offered).version, "3.0.10");
    // Build metadata after the plus has no precedence, so 3.0.8+rebuilt equals 3.0.8 and is no
    // update.
    EXPECT_TRUE(std::holds_alternative<NoUpdate>(offer("3.0.8+rebuilt", "https://a.example/p")));
    // A newer version does not make up for a plain http address: the outcome is a failure of the
    // feed, not a quiet NoUpdate.
    EXPECT_TRUE(std::holds_alternative<FeedFailure>(offer("3.0.10", "http://a.example/p")));
    EXPECT_TRUE(std::holds_alternative<FeedFailure>(offer("latest", "https://a.example/p")));
}

constexpr auto public_key = test::minisign_public_key;
constexpr auto prehashed = test::minisign_prehashed;
constexpr auto legacy = test::minisign_legacy;

TEST(Minisign, AcceptsBothFormsAndNoChangeToWhatIsSigned) {
    const auto verify = [](std::string_view package, std::string_view signature) {
        return verify_minisign(package, base64_encode(signature), base64_encode(public_key));
    };
    for (const auto signature : {prehashed, legacy}) {
        EXPECT_TRUE(verify("package", signature));
        // Line ends may have become CRLF on the way without spoiling the signature.
        EXPECT_TRUE(verify("package", replace_all(signature, "\n", "\r\n")));
        EXPECT_EQ(verify("packagE", signature).error(), "the package does not match its signature");
        EXPECT_EQ(verify("package", replace_all(signature, "release", "re1ease")).error(),
                  "the signature's trusted comment was changed");
        // Shorter prefixes must be refused, down to the empty one. The bound leaves out the prefix
        // that lacks just the last character, so nothing is asserted about it.
        for (std::size_t kept = 0; kept + 1 < signature.size(); ++kept)
            EXPECT_FALSE(verify("package", signature.substr(0, kept))) << kept;
    }
    EXPECT_EQ(verify_minisign("package", base64_encode(legacy), "").error(), "the public key is malformed");
}

TEST(Minisign, ReadsTheVersionOfTheTrustedComment) {
    const struct {
        std::string_view comment;
        std::optional<std::string_view> version;
    } cases[]{{"version:3.0.9", "3.0.9"},
              {"timestamp:1\tfile:package\thashed", std::nullopt},
              {"file:x version:3.0.9 hashed", "3.0.9"},
              {"myversion:3.0.9", std::nullopt},
              {"", std::nullopt}};
    // The field must start a word: the version: inside myversion: does not count, whereas one
    // after a space does.
    for (const auto& [comment, version] : cases) EXPECT_EQ(signed_version(comment), version) << comment;
}

TEST(Release, IsInstalledOnlyWhenItsSignatureVouchesForANewerVersion) {
    const struct {
        std::optional<std::string_view> signed_as;
        std::string_view offered;
        std::string_view error;
    } cases[]{
        {"3.0.9", "3.0.9", ""},
        {std::nullopt, "3.0.9", "the signature carries no version, and the manifest offers 3.0.9"},
        {"3.0.7", "3.0.9", "the signature is for version 3.0.7, and the manifest offers 3.0.9"},
        {"3.0.9", "3.0.10", "the signature is for version 3.0.9, and the manifest offers 3.0.10"},
        {"3.0.8", "3.0.8", "the signed version 3.0.8 is not newer than 3.0.8"},
        {"3.0.7", "3.0.7", "the signed version 3.0.7 is not newer than 3.0.8"},
    };
    for (const auto& [signed_as, offered, error] : cases) {
        const auto checked = check_signed_version(signed_as, offered, "3.0.8");
        // Success is written as an empty text, so one column covers both outcomes.
        EXPECT_EQ(checked ? "" : checked.error(), error) << offered;
    }
}

TEST(Release, IsHeldBackAfterAFailedInstallOnTheStartAfterAnInstallAndBeyondThreeADay) {
    const auto now = from_unix_ms(1'700'000'000'000);
    // All three lie less than 24 hours back and use up the day's allowance. In the case with now -
    // 24h the oldest has just dropped out, which leaves two.
    const std::vector three_today{now - 23h, now - 2h, now - 1min};
    const struct {
        InstallHistory history;
        bool held;
    } cases[]{
        {{}, false},
        {{.refused = {"3.0.9"}}, true},
        {{.refused = {"3.0.10"}}, false},
        {{.follows_install = true}, true},
        {{.installs = three_today}, true},
        {{.installs = {now - 24h, now - 2h, now - 1min}}, false},
        {{.installs = {now + 1h, now - 2h, now - 1min}}, true},  // a clock set back
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(hold_back(cases[i].history, "3.0.9", now).has_value(), cases[i].held) << i;
}

}  // namespace
}  // namespace mavlix::core
