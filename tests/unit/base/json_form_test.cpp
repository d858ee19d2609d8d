#include "base/json_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mavlix {
namespace {

TEST(JsonForm, ANumberReadsBackAsItWasWritten) {
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::string_view text;
    } cases[]{{0.1, "0.1"},           {3, "3.0"},         {-0.0, "-0.0"},     {1e300, "1e+300"}, {5e-324, "5e-324"},
              {std::nan(""), "null"}, {infinity, "null"}, {-infinity, "null"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(json_of(value), text);
        const auto read = parse_form<double>(text);
        ASSERT_TRUE(read) << text;
        if (std::isfinite(value))
            EXPECT_EQ(*read, value);
        else
            EXPECT_TRUE(std::isnan(*read)) << "no number, as JSON can tell";
    }
    // An optional one takes null for its absence.
    const auto absent = parse_form<std::optional<double>>("null");
    ASSERT_TRUE(absent);
    EXPECT_EQ(*absent, std::nullopt);
}

}  // namespace
}  // namespace mavlix
