/*
 * Checks that a text limit counts characters and that its message names the field and, if given,
 * the record.
 */
#include "core/setup/text_limits.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(TextLimit, CountsCharactersNotBytesAndSaysWhatIsTooLong) {
    constexpr TextLimit limit{"stream protocol", 3};
    const struct {
        std::string_view text;
        bool fits;
    } cases[]{
        {"", true}, {"UDP", true}, {"\u00e9\u00e9\u00e9", true}, {"UDPX", false}, {"\u00e9\u00e9\u00e9\u00e9", false}};
    // Three "é" take six bytes in UTF-8 and still fit a limit of 3.
    for (const auto& [text, fits] : cases) EXPECT_EQ(check_length(text, limit).has_value(), fits) << text;
    EXPECT_EQ(check_length("TCP+", limit).error(), "The stream protocol is too long: at most 3 characters.");
    // A long record name is shortened: of 70 characters 63 remain, and the ellipsis makes 64.
    EXPECT_EQ(
        check_length("TCP+", limit, record_name("camera", std::string(70, 'h'))).error(),
        fmt::format("The stream protocol of camera {}\u2026 is too long: at most 3 characters.", std::string(63, 'h')));
}

}  // namespace
}  // namespace mavlix::core
