/*
 * Checks the pure helpers that prepare a broadcast: its title and description, the planned
 * duration and where the scoreboard goes beside the logo. Inputs are built in place and the clock
 * time is fixed, so the texts can be compared exactly.
 */
#include "base/text.h"
#include "core/live/broadcast_texts.h"
#include "core/live/scoreboard_position.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <limits>

namespace mavlix::core {
namespace {

// The time ends in 999 ms, yet the links below carry at=1700000000: the fraction is cut off, not
// rounded up.
BroadcastTexts texts_of(const BroadcastingClub& club, const GoLiveRequest& request) {
    return broadcast_texts(club, request, "https://site.example", "ref", from_unix_ms(1'700'000'000'999));
}

TEST(BroadcastTexts, KeepOutWhatYouTubeRefusesAndWhatWouldBreakTheLink) {
    // The description loses its angle brackets, and the club id "a&b" is left out of the link,
    // where its & would begin another parameter.
    const auto texts =
        texts_of({.id = "a&b", .name = "<River>"},
                 {.court_name = "One", .court_id = "c-1", .tournament = " Cup ", .description = "A <3 B"});
    EXPECT_EQ(texts.title, "<River> - One - Cup");
    EXPECT_EQ(texts.description,
              "Live streaming from River - One. Watch the action live! A 3 B\n\n"
              "Are you in this stream and want it reviewed or removed? Tell us here: "
              "https://site.example/support?topic=stream&s=ref&court=c-1&at=1700000000");
    EXPECT_EQ(texts_of({.name = "River"}, {.court_name = "One", .tournament = "  "}).title, "River - One");
}

TEST(BroadcastTexts, LongTextsGiveWayToTheLinkAndNoCharacterIsSplit) {
    std::string euros;
    while (euros.size() < 6000) euros += "€";
    // A euro sign takes three bytes. Ids of one, two and three letters shift the cut through all
    // three positions within a character, so a cut by bytes alone would break the UTF-8 in some
    // row. Staying whole costs at most two bytes of the 4500.
    for (const auto* id : {"a", "ab", "abc", "abcdefgh"}) {
        const auto text = texts_of({.id = id, .name = euros}, {.court_name = euros, .description = euros}).description;
        EXPECT_TRUE(text.size() <= 4500 && text.size() > 4497) << text.size();
        EXPECT_TRUE(is_valid_utf8(text));
        EXPECT_TRUE(text.ends_with(fmt::format("&club={}&at=1700000000", id)));
    }
}

TEST(GoLiveRequest, NoDurationWrapsRound) {
    EXPECT_EQ(GoLiveRequest{}.duration(), std::nullopt);
    EXPECT_EQ(GoLiveRequest{.duration_min = 90}.duration(), 90min);
    const auto longest = GoLiveRequest{.duration_min = std::numeric_limits<std::uint64_t>::max()}.duration();
    // The largest count of minutes would overflow the clock's type, so the duration must be
    // capped, and low enough that adding it to the present still gives a later time.
    EXPECT_GT(monotonic_now() + longest.value(), monotonic_now() + std::chrono::years{50});
}

TEST(ScoreboardPosition, FollowsTheVisibleEdgeOfTheLogo) {
    // For a logo 100 pixels wide, x is 13 + 2 * (column + 1): column 49 gives 113. An alpha of 10
    // counts as invisible, and a logo with nothing visible is placed like one of full width, at
    // 213.
    const struct {
        std::size_t column;
        char alpha;
        int x;
    } cases[]{{49, 11, 113}, {99, '\xff', 213}, {0, '\xff', 15}, {49, 10, 213}};
    for (const auto& [column, alpha, x] : cases) {
        std::string two_rows(2 * 100 * 4, '\0');
        // Four bytes make a pixel and the last is its alpha; the pixel sits in the second row, so
        // a look at the first row alone would miss it.
        two_rows[(100 + column) * 4 + 3] = alpha;
        EXPECT_EQ(scoreboard_position(100, two_rows), (ScoreboardPosition{x, 3})) << column;
    }
    EXPECT_EQ(scoreboard_position(0, ""), (ScoreboardPosition{213, 3}));
}

}  // namespace
}  // namespace mavlix::core
