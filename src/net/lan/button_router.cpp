/*
 * Turns a request from a button controller into an answer, and reports what it means to the events
 * object on the way. The path picks the form: a GET with the court in its path, or a POST with a
 * JSON report. Both check the method, then the key, then the content, so no event is raised
 * without the key. The events object is held by reference and must outlive the router and its
 * copies.
 */
#include "net/lan/button_router.h"

#include "base/crypto.h"
#include "base/text.h"

namespace mavlix::net {
namespace {

constexpr std::string_view report_path = "/court";
constexpr std::string_view press_prefix = "/court/";
constexpr std::string_view bearer_prefix = "Bearer ";
constexpr auto bad_body = "body must be JSON under 4kb";

LanResponse plain(std::string text) { return {200, {"text/plain; charset=utf-8", std::move(text)}}; }

LanResponse refusal(unsigned status, const char* error) {
    return {status, json_body({{"ok", false}, {"error", error}})};
}

}  // namespace

LanResponse ButtonRouter::answer(const LanRequest& request) const {
    // Without a '?' `find` gives npos and the whole target is kept; "/court/7?x=1" is routed as
    // "/court/7".
    const auto path = std::string_view{request.target}.substr(0, request.target.find('?'));
    if (path == report_path) return answer_report(request);

    const auto court = path.starts_with(press_prefix) ? path.substr(press_prefix.size()) : "";
    if (court.empty() || court.contains('/')) return refusal(404, "not found");
    return answer_press(request, court);
}

LanResponse ButtonRouter::answer_press(const LanRequest& request, std::string_view court) const {
    if (request.method != "GET") return refusal(405, "method not allowed");
    if (!is_key(find_header(request.headers, "mav-lix-buttons-api-key").value_or(""))) return refusal(403, "forbidden");

    const auto number = parse_integer<int>(court);
    // A court that is no number leaves `number` empty, which never equals the heartbeat's.
    if (number == core::heartbeat_court) {
        events_.heartbeat();
        return plain("Heartbeat acknowledged");
    }
    const auto button = number ? std::to_string(*number) : escape_controls(to_valid_utf8(court));
    events_.button_pressed(button);
    return plain(fmt::format("Button {} has been pressed.", button));
}

LanResponse ButtonRouter::answer_report(const LanRequest& request) const {
    if (request.method != "POST") return refusal(405, "method not allowed");
    const auto offered = find_header(request.headers, "authorization").value_or("");
    const bool as_bearer = offered.starts_with(bearer_prefix) && is_key(offered.substr(bearer_prefix.size()));
    if (!as_bearer && !is_key(offered)) return refusal(403, "forbidden");

    if (!request.body) return refusal(413, bad_body);
    const auto report = core::parse_button_report(*request.body);
    if (!report) return refusal(400, bad_body);

    events_.controller_seen(*report);
    // A failed heartbeat raises both `button_failed` and `heartbeat`; a failed press is not also
    // reported as pressed.
    if (report->failure) events_.button_failed(*report);
    if (report->court == core::heartbeat_court)
        events_.heartbeat();
    else if (!report->failure)
        events_.button_pressed(std::to_string(report->court));
    return {200, json_body({{"ok", true}})};
}

// A missing header arrives here as "", which would match an empty key if that were not ruled out
// first.
bool ButtonRouter::is_key(std::string_view offered) const { return !key_.empty() && secrets_equal(offered, key_); }

}  // namespace mavlix::net
