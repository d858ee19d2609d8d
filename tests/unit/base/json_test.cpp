#include "base/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace mavlix {
namespace {

TEST(Json, RefusesBadTextWithoutQuotingIt) {
    EXPECT_EQ(parse_json("{\n\"password\": hunter2}").error(), "invalid JSON at line 2 column 13");
    EXPECT_FALSE(parse_json(""));
    EXPECT_EQ(parse_json("1e999").error(), "number out of range");
    EXPECT_EQ(parse_json("[1,").error(), "invalid JSON at line 1 column 4");
    EXPECT_FALSE(parse_json(std::string_view{"{}\0junk", 7}));
}

TEST(Json, BoundsNestingButNotBracketsInStrings) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse_json(nested(128)));
    EXPECT_FALSE(parse_json(nested(1'000'000)));
    EXPECT_TRUE(parse_json(R"(["\")" + std::string(500, '[') + R"("])"));
}

TEST(Json, KeepsTheOrderOfMembersAndTheLastOfARepeatedKey) {
    const auto text = R"({"z":1,"a":{"y":[2],"b":3,"y":4},"z":5})";
    EXPECT_EQ(json_text(parse_json(text).value()), R"({"z":5,"a":{"y":4,"b":3}})");
    EXPECT_EQ(parse_json_keeping_repeats(text).value().size(), 3);
}

TEST(Json, TakesTimeInProportionToTheMembers) {
    // The fastest of three, so that a busy machine or a sanitizer slows both sizes alike.
    const auto parse_time = [](int keys) {
        std::string text = "{";
        for (int key = 0; key < keys; ++key) text += fmt::format(R"("key-{}":{},)", key, key);
        text.back() = '}';
        auto fastest = std::chrono::microseconds::max();
        for (int round = 0; round < 3; ++round) {
            const auto started = std::chrono::steady_clock::now();
            EXPECT_EQ(parse_json(text).value().size(), keys);
            const auto took = std::chrono::steady_clock::now() - started;
            fastest = std::min(fastest, std::chrono::duration_cast<std::chrono::microseconds>(took));
        }
        return fastest;
    };
    const auto few = parse_time(25'000);
    const auto many = parse_time(100'000);
    // Were each key looked up among those before it, four times the keys would take sixteen times as long.
    EXPECT_LT(many, 8 * few) << few.count() << " us for 25,000 keys, " << many.count() << " us for 100,000";
}

TEST(Json, RefusesAValueThatWouldTakeMoreMemoryThanAllowed) {
    const auto list_of = [](int count, std::string_view item) {
        std::string text = "[";
        for (int at = 0; at < count; ++at) text += fmt::format(fmt::runtime(item), at) + ",";
        text.back() = ']';
        return text;
    };
    const auto courts = list_of(
        300, R"({{"_id":"656f0c2b9d2e4a00123{:05}","name":"Court","button":"1","clubId":"656f0c2b9d2e4a0012345678"}})");
    const auto tiny_objects = list_of(100'000, R"({{"a":{}}})");
    const auto long_text = '"' + std::string(1 << 20, 'x') + '"';  // its store grows to twice its length
    const struct {
        const std::string& text;
        double times_its_length;
        bool parsed;
    } cases[]{
        {courts, 4, true},      {tiny_objects, 4, false}, {tiny_objects, 20, true},
        {long_text, 2.1, true}, {long_text, 0.9, false},
    };
    for (const auto& [text, times_its_length, parsed] : cases) {
        const auto most = static_cast<std::size_t>(times_its_length * static_cast<double>(text.size()));
        const auto outcome = parse_json_within(text, most);
        EXPECT_EQ(outcome.has_value(), parsed) << text.substr(0, 20) << " within " << times_its_length;
        if (!parsed && !outcome)
            EXPECT_EQ(outcome.error(), fmt::format("the value would take more than {} bytes of memory", most));
        if (parsed && outcome) EXPECT_EQ(*outcome, parse_json(text).value());
    }
}

TEST(Json, WritesTextThatIsNotUtf8) { EXPECT_EQ(json_text(Json("a\xFF")), "\"a\uFFFD\""); }

}  // namespace
}  // namespace mavlix
