#include "base/logger.h"

#include "base/text.h"

#include <gmock/gmock.h>

namespace mavlix {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

constexpr LocalTime moment{from_unix_ms(1'741'944'413'089).time_since_epoch()};
constexpr std::size_t overhead = std::string_view{"[2025-03-14 09:26:53.089] [warn] \n"}.size();
constexpr std::size_t room = longest_log_line - overhead;

TEST(LogLine, IsCutAtItsLimitWithinNoCharacterAndSaysSo) {
    const struct {
        std::string text;
        bool cut;
    } cases[]{
        {std::string(room, 'x'), false},
        {std::string(room + 1, 'x'), true},
        {std::string(1'000'000, 'x'), true},
        {"\u00e9" + std::string(room - 1, 'x'), true},  // one character of two bytes tips it over
        {[] {  // characters of three bytes, one of which the limit falls within
             std::string euros;
             while (euros.size() < 2 * room) euros += "\u20ac";
             return euros;
         }(),
         true},
    };
    for (const auto& [text, cut] : cases) {
        const auto line = format_log_line(LogLevel::Warn, text, moment);
        EXPECT_LE(line.size(), longest_log_line) << text.size();
        EXPECT_TRUE(is_valid_utf8(line)) << text.size();
        EXPECT_THAT(line, StartsWith("[2025-03-14 09:26:53.089] [warn] " + text.substr(0, 16)));
        if (cut) {
            EXPECT_THAT(line, EndsWith(fmt::format(" [\u2026 cut from {} bytes]\n", text.size())));
            EXPECT_GE(line.size(), longest_log_line - 3) << "kept less than it had room for";
        } else {
            EXPECT_EQ(line, "[2025-03-14 09:26:53.089] [warn] " + text + "\n");
        }
    }
}

}  // namespace
}  // namespace mavlix
