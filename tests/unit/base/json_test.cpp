#include "base/json.h"

#include <gtest/gtest.h>

namespace mavlix {
namespace {

TEST(Json, RefusesBadTextWithoutQuotingIt) {
    EXPECT_EQ(parse_json("{\n\"password\": hunter2}").error(), "invalid JSON at line 2 column 13");
    EXPECT_FALSE(parse_json(""));
    EXPECT_FALSE(parse_json("1e999"));
    EXPECT_FALSE(parse_json(std::string_view{"{}\0junk", 7}));
}

TEST(Json, BoundsNestingButNotBracketsInStrings) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse_json(nested(128)));
    EXPECT_FALSE(parse_json(nested(1'000'000)));
    EXPECT_TRUE(parse_json(R"(["\")" + std::string(500, '[') + R"("])"));
}

TEST(Json, WritesTextThatIsNotUtf8) { EXPECT_EQ(json_text(Json("a\xFF")), "\"a\uFFFD\""); }

}  // namespace
}  // namespace mavlix
