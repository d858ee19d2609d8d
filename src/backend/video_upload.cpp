#include "backend/video_upload.h"

namespace mavlix::backend {
namespace {

// Also covers the backend's own work between the last byte and its answer; giving up then would upload twice.
constexpr auto stall_limit = 60s;
// However slowly the answer comes, it may take no longer than silence would.
constexpr auto answer_limit = stall_limit;

net::MultipartBody video_form(const Json& record) {
    const auto text = [&](const char* key) { return net::FormPart{key, json_value_text(json_field(record, key))}; };
    const auto list = [&](const char* key) {
        return net::FormPart{key, json_text(json_array_or_empty(json_field(record, key)))};
    };
    const std::filesystem::path clip = json_field_text(record, "file");
    return {text("courtId"),
            text("courtName"),
            text("description"),
            list("sponsors"),
            list("tags"),
            text("created_at"),
            {"file", clip, clip.filename().string(), "video/mp4"}};
}

}  // namespace

Task<ApiResult> upload_video(const ApiClient& api, const Json& record) {
    auto request = api.request("POST", "/videos/", AnswerSize::Outcome);
    request.body = video_form(record);
    request.limits.total = std::nullopt;
    request.limits.stall = stall_limit;
    request.limits.answer = answer_limit;
    return call(std::move(request), "Upload video");
}

}  // namespace mavlix::backend
