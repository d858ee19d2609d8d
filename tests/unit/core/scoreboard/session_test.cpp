/*
 * Builds a session from the JSON answer to a start request, then the addresses that are made from
 * it. A field that the answer leaves blank falls back to the request and then to a default, except
 * the session id, without which there is no session.
 */
#include "core/scoreboard/session.h"

#include <gtest/gtest.h>

namespace mavlix::core::scoreboard {
namespace {

TEST(ScoreboardSession, TakesWhatTheAnswerLacksFromTheRequestOrTheDefaults) {
    for (const auto& nameless : {Json(), Json{{"sessionId", ""}}, Json{{"sessionId", true}}})
        EXPECT_FALSE(ScoreboardSession::from_start_result(nameless, {})) << nameless;

    const struct {
        Json answered;
        std::optional<std::string> chosen;
        const char* sport;
    } cases[]{{"tennis", "squash", "tennis"}, {"", "squash", "squash"}, {{}, "", "padel_standard"}};
    // An empty text counts as missing on both sides: "" with "squash" chosen gives squash, and
    // null with "" gives the default. The numeric id 42 is read as a text.
    for (const auto& [answered, chosen, sport] : cases) {
        const Json result{{"sessionId", 42}, {"sportType", answered}, {"overlayToken", ""}};
        const auto session = ScoreboardSession::from_start_result(result, {.sport_type = chosen}).value();
        EXPECT_EQ(session.session_id, "42");
        EXPECT_EQ(session.sport_type, sport);
        EXPECT_FALSE(overlay_url(session, "https://b", "overlay.png"));
    }
}

TEST(ScoreboardSession, EscapesEachAddressInItsOwnWay) {
    ScoreboardSession session{.session_id = "é /'", .sport_type = "a+b", .otp_code = "1&2", .overlay_token = "t=~"};
    // In the path a space becomes %20 and the apostrophe stays; in the link's query below they
    // become + and %27. The slashes that end the base are dropped first.
    EXPECT_EQ(overlay_url(session, "https://b/api//", "overlay.png"),
              "https://b/api/scoreboard/session/%C3%A9%20%2F'/overlay.png?token=t%3D~");
    EXPECT_EQ(scoreboard_link("https://p", session),
              "https://p?sessionId=%C3%A9+%2F%27&otpCode=1%262&otp=1%262&sportType=a%2Bb");
    // A base that already has a query is continued with &, and empty or absent fields are left
    // out.
    EXPECT_EQ(scoreboard_link("https://p?a=1", {.session_id = "s", .otp_code = ""}), "https://p?a=1&sessionId=s");
}

}  // namespace
}  // namespace mavlix::core::scoreboard
