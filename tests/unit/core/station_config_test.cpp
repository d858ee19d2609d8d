/*
 * Checks the parsing of the station's JSON settings and the rule for which addresses they may
 * hold. An error names the key or the position at fault, so that a secret value cannot reach a log
 * through the message.
 */
#include "core/station_config.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(StationConfig, NamesTheKeyAtFaultButNeverItsValue) {
    const struct {
        // Column 12 is where the unquoted value begins. Keys are matched by case, so "apikey" is
        // unknown.
        std::string_view text, error;
    } cases[]{
        {R"({"apiKey": s3cret})", "invalid JSON at line 1 column 12"},
        {"[]", "not a JSON object"},
        {R"({"apikey": "s3cret"})", R"(unknown key "apikey")"},
        {R"({"apiKey": 5})", R"("apiKey" must be a text)"},
        {R"({"siteUrl": "http://a.example"})", R"("siteUrl" must be an https address (http only for this machine))"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(parse_station_config(text).error(), error);
    EXPECT_EQ(parse_station_config(R"({"siteUrl": "", "apiKey": "k"})")->api_key, "k");
    EXPECT_EQ(parse_station_config(R"({"encoder": "h264_qsv", "apiKey": "k"})")->api_key, "k");
}

TEST(StationConfig, TrustsPlainHttpOnlyOnThisMachine) {
    for (const auto* address : {"https://a.example/api", "https://a.example/{{target}}.json", "http://127.0.0.1:80/api",
                                "http://localhost", "http://[::1]:8"})
        EXPECT_TRUE(is_trusted_address(address)) << address;
    for (const auto* address :
         {"http://127.0.0.1.evil.example", "http://localhost@evil.example", "http://localhost:1@x", "http://10.0.0.1",
          "ftp://a.example", "https://", "https://a.example/a b", "a.example"})
        EXPECT_FALSE(is_trusted_address(address)) << address;
}

}  // namespace
}  // namespace mavlix::core
