/*
 * Reads and writes one club's copy of a named setting, together with the stamp of its last change.
 * Both directions build the same path and use the same two body fields, so what `send_setting`
 * writes is what `fetch_setting` looks for.
 */
#include "backend/settings.h"

#include "backend/record_path.h"

namespace mavlix::backend {
namespace {

constexpr auto stamp_key = "lastModified";

// The setting's name belongs to the collection and the club id is the record: "x" and "c1" give
// "/settings/x/c1".
Result<std::string> setting_path(std::string_view club_id, SettingName name) {
    return record_path(fmt::format("/settings/{}/", name.path_key), club_id);
}

}  // namespace

Task<Result<core::StampedSetting>> fetch_setting(const ApiClient& api, std::string_view club_id, SettingName name) {
    const auto path = setting_path(club_id, name);
    if (!path) co_return fail(path.error());
    const auto answer = co_await api.find_result(*path, AnswerSize::List);
    if (!answer) co_return fail(answer.error());
    co_return core::StampedSetting{json_field(*answer, name.body_key), json_field_text(*answer, stamp_key)};
}

Task<Result<Json>> send_setting(const ApiClient& api, std::string_view club_id, SettingName name,
                                core::StampedSetting setting) {
    const auto path = setting_path(club_id, name);
    if (!path) co_return fail(path.error());
    const Json body{{name.body_key, std::move(setting.value)}, {stamp_key, std::move(setting.stamp)}};
    co_return co_await api.send_json("POST", *path, fmt::format("POST /settings/{}", name.path_key), body);
}

}  // namespace mavlix::backend
