/*
 * Derives a clip job's file names and its upload record, and checks that a clip name stays within
 * its folder.
 */
#include "core/clip/clip_job.h"

#include "base/text.h"

#include <algorithm>

namespace mavlix::core {

bool is_safe_clip_name(std::string_view name) {
    constexpr std::string_view suffix = ".mp4";
    constexpr std::size_t longest = 132;
    const auto allowed = [](char c) { return is_alphanumeric(c) || c == '-' || c == '.' || c == '_'; };
    // The bare suffix is refused, as is any path separator, since the allowed characters leave out
    // slashes.
    return name.size() > suffix.size() && name.size() <= longest && name.ends_with(suffix) && !name.contains("..") &&
           std::ranges::all_of(name, allowed);
}

std::string work_file_stem(const ClipJob& job) {
    // Colons and dots become dashes, so a time of 12:30:05.250 ends up as 12-30-05-250 in the
    // name.
    return "merged_" + replace_all(replace_all(iso_timestamp(job.request.press), ".", "-"), ":", "-");
}

Json upload_job_json(const ClipJob& job) {
    return {
        {"courtId", job.mapping.court_id},
        {"courtName", job.mapping.court_name},
        {"description", ""},
        {"sponsors", Json::array()},
        {"tags", Json::array()},
        {"file", job.clip_path.string()},
        {"filename", job.clip_path.filename().string()},
        {"created_at", job.request.time},
    };
}

}  // namespace mavlix::core
