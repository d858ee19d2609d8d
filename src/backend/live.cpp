/*
 * Reads a club's YouTube credentials from the backend and reports streams to it. The read folds
 * its failures into a null answer, while the report hands its result on to the caller.
 */
#include "backend/live.h"

#include "backend/record_path.h"
#include "net/http_client.h"

namespace mavlix::backend {

Task<Json> fetch_youtube_settings(const ApiClient& api, std::string_view club_id) {
    const auto path = record_path("/settings/youtube/", club_id);
    if (!path) co_return Json();
    auto request = api.request("GET", *path, AnswerSize::Record);
    // Set by hand on the request, which is why this goes through `net::fetch` and checks the
    // answer itself.
    request.follow_redirects = true;
    const auto response = co_await net::fetch(std::move(request));
    if (!response || !response->ok()) co_return Json();
    auto answer = co_await net::parse_json_body(response->body);
    // Of the two keys tried next, "result" wins when both exist, and its value is returned even if
    // it is null.
    if (!answer || !answer->is_object()) co_return Json();
    // Only the envelope holds credentials: a body without one is an error page or a stray record, never a login.
    for (const auto* key : {"result", "results"})
        if (answer->contains(key)) co_return std::move((*answer)[key]);
    co_return Json();
}

Task<Result<Json>> report_stream(const ApiClient& api, const StreamReport& report) {
    return api.send_json("POST", "/streams", "record stream",
                         {{"ref", report.reference},
                          {"videoId", report.video_id},
                          {"clubId", report.club_id},
                          {"courtId", report.court_id},
                          {"startedAt", report.started_at}});
}

}  // namespace mavlix::backend
