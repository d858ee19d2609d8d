#include "backend/live.h"

#include "backend/record_path.h"

namespace mavlix::backend {

Task<Json> fetch_youtube_settings(const ApiClient& api, std::string_view club_id) {
    const auto path = record_path("/settings/youtube/", club_id);
    if (!path) co_return Json();
    co_return (co_await api.get_result(*path, AnswerSize::Record)).value_or(Json());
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
