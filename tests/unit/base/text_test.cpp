#include "base/text.h"

#include "base/encoding.h"

#include <gtest/gtest.h>

namespace mavlix {
namespace {

struct Rewritten {
    std::string_view from, to;
};

TEST(Text, TrimsUnicodeWhiteSpaceAndNothingElse) {
    const Rewritten cases[]{
        {" \t\r\n", ""},      {"\u00A0a b\u3000\u2003", "a b"}, {"\u00E0", "\u00E0"}, {" \xA0", "\xA0"},
        {"\u200B", "\u200B"},
    };
    for (const auto& [from, to] : cases) EXPECT_EQ(trim(from), to);
}

TEST(Text, ReplacesEachMaximalIllFormedSubsequenceOnce) {
    const Rewritten cases[]{
        {"a\u00E9\U0001F3BE", "a\u00E9\U0001F3BE"},
        {"\xF0\x9F\x8E!", "\uFFFD!"},                // cut short
        {"\xC0\x80", "\uFFFD\uFFFD"},                // overlong
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},      // surrogate
        {"\xF4\x90\xE2\x82", "\uFFFD\uFFFD\uFFFD"},  // too high, then cut by the end
    };
    for (const auto& [from, to] : cases) {
        EXPECT_EQ(to_valid_utf8(from), to);
        EXPECT_EQ(is_valid_utf8(from), from == to);
    }
}

TEST(Text, ReadsPortsStrictly) {
    for (const auto* text : {"5000", "+5000", "05000"}) EXPECT_EQ(parse_integer<std::uint16_t>(text), 5000) << text;
    for (const auto* text : {"", "+", "-1", "+-1", "++1", " 5000", "80a", "65536"})
        EXPECT_EQ(parse_integer<std::uint16_t>(text), std::nullopt) << text;
}

TEST(Text, QuotesSoThatNothingCanForgeALine) {
    EXPECT_EQ(debug_quoted("C:\\a \"b\"\n\x1B"), R"("C:\\a \"b\"\n\u{1b}")");
}

TEST(Text, CutsAPeersTextForTheLogAtItsLimit) {
    const std::string longest(longest_peer_text, 'x'), one_more = longest + "\u00e9";
    EXPECT_EQ(peer_text(longest), longest);
    EXPECT_EQ(peer_text(one_more), longest + "\u2026");
    EXPECT_EQ(peer_text("\u00e9" + one_more), "\u00e9" + longest.substr(1) + "\u2026");  // counts characters
    EXPECT_EQ(peer_text("a\nb"), "a\\nb");
    EXPECT_EQ(peer_text(std::string(1'000'000, 'y')).size(), longest_peer_text + std::string_view{"\u2026"}.size());
}

TEST(Encoding, Base64RoundTripsEveryPaddingAndRefusesOtherText) {
    const Rewritten cases[]{{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFF\xFE\xFD\xFC", "//79/A=="}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64_encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes);
    }
    for (const auto* text : {"Zg", "Z===", "Zg==Zg==", "Zm9\n"}) EXPECT_EQ(base64_decode(text), std::nullopt) << text;
}

TEST(Encoding, PercentEscapesWhatCouldChangeAnAddress) {
    EXPECT_EQ(percent_encode("a@:/#% \u00E9-._~"), "a%40%3A%2F%23%25%20%C3%A9-._~");
    EXPECT_EQ(percent_decode("a%40%c3%A9%+1%zz%4"), "a@\u00E9%+1%zz%4");
}

}  // namespace
}  // namespace mavlix
