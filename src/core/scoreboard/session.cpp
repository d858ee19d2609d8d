/*
 * Makes the station's copy of a scoreboard session and the addresses that lead to it. A session
 * starts in from_start_result, which fills what the backend's answer lacks from the request, and
 * update then lays later events over it. Both read through member_text, so an absent member and an
 * empty one count alike. overlay_url and scoreboard_link only read the session, and escape the
 * values they take from it.
 */
#include "core/scoreboard/session.h"

#include "base/encoding.h"
#include "base/text.h"

namespace mavlix::core::scoreboard {
namespace {

constexpr auto default_sport = "padel_standard";

std::string encode_uri_component(std::string_view text) { return percent_encode(text, "-_.!~*'()"); }
// Spaces pass the first step unescaped and then become plus signs. A plus in the text is already
// %2B by then, so the two stay apart: "a b+c" gives "a+b%2Bc".
std::string encode_form_component(std::string_view text) {
    return replace_all(percent_encode(text, "*-._ "), " ", "+");
}

}  // namespace

std::optional<ScoreboardSession> ScoreboardSession::from_start_result(const Json& result, const StartRequest& request) {
    auto session_id = member_text(result, "sessionId");
    if (!session_id) return std::nullopt;

    // An empty sport type in the request counts as none. The answer's sport type goes first, then
    // the request's, then the default.
    const auto chosen_sport = request.sport_type.value_or("");
    return ScoreboardSession{
        .session_id = std::move(*session_id),
        .sport_type = member_text(result, "sportType").value_or(chosen_sport.empty() ? default_sport : chosen_sport),
        .status = member_text(result, "status").value_or("pending"),
        .club_id = request.club_id,
        .court_id = request.court_id,
        .otp_code = member_text(result, "otpCode"),
        .overlay_token = member_text(result, "overlayToken"),
        .port = request.port,
    };
}

// The club and court ids stand in the event itself, the rest in its payload. An empty text does
// not clear a field, and the session id, code, token and port stay as they began.
void ScoreboardSession::update(const Json& event) {
    club_id = member_text(event, "clubId").value_or(club_id);
    court_id = member_text(event, "courtId").value_or(court_id);

    const auto& payload = json_field(event, "payload");
    status = member_text(payload, "status").value_or(status);
    sport_type = member_text(payload, "sportType").value_or(sport_type);
    if (auto time = member_text(payload, "updatedAt")) updated_at = std::move(time);
    // Score and view are replaced whole, not merged member by member, so each must arrive
    // complete.
    if (const auto& score = json_field(payload, "scoreState"); !score.is_null()) score_state = score;
    if (const auto& view = json_field(payload, "overlayView"); !view.is_null()) overlay_view = view;
}

std::optional<std::string> member_text(const Json& object, std::string_view key) {
    auto text = json_value_text(json_field(object, key));
    if (text.empty()) return std::nullopt;
    return text;
}

Json session_config_json(const StartRequest& request) {
    return {{"clubId", request.club_id},
            {"courtId", request.court_id},
            {"port", request.port},
            {"youtubeBroadcastId", nullptr},
            {"sportType", json_or_null(request.sport_type)},
            {"clubImage", json_or_null(request.club_image)}};
}

std::string session_path(std::string_view session_id) {
    return "/scoreboard/session/" + encode_uri_component(session_id);
}

std::optional<std::string> overlay_url(const ScoreboardSession& session, std::string_view base_url,
                                       std::string_view file_name) {
    if (!session.overlay_token) return std::nullopt;
    while (base_url.ends_with('/')) base_url.remove_suffix(1);
    // The path from session_path begins with a slash, which is why those at the end of the base
    // are dropped first.
    return fmt::format("{}{}/{}?token={}", base_url, session_path(session.session_id), file_name,
                       encode_uri_component(*session.overlay_token));
}

std::string scoreboard_link(std::string_view page_url, const ScoreboardSession& session) {
    // A page address that has a query already is continued with "&", since a second "?" would
    // become part of a value.
    auto link = fmt::format("{}{}sessionId={}", page_url, page_url.contains('?') ? '&' : '?',
                            encode_form_component(session.session_id));
    // The same code goes out under two names: 1234 gives "&otpCode=1234&otp=1234".
    if (const auto code = session.otp_code.value_or(""); !code.empty())
        link += fmt::format("&otpCode={0}&otp={0}", encode_form_component(code));
    if (!session.sport_type.empty()) link += "&sportType=" + encode_form_component(session.sport_type);
    return link;
}

}  // namespace mavlix::core::scoreboard
