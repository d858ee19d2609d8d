/*
 * Builds the mappings of courts to cameras from the operator's choices, and merges camera lists
 * held as JSON. validate_mappings first compares the pairs with one another, then has
 * build_mapping look up each pair in the stored setup. The first failure ends the work, so a
 * caller gets either all the mappings or none. The stored setup is only read.
 */
#include "core/setup/camera_forms.h"

#include "base/text.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace mavlix::core {
namespace {

using Pairs = std::span<const std::pair<std::string, std::string>>;

/// Matches the records whose member `key` is that text.
auto has_text(std::string_view key, std::string_view text) {
    // Only a string can match: a record without the member does not match even an empty text. The
    // test keeps views, so both texts must outlive it.
    return [=](const Json& record) { return json_string(json_field(record, key)) == text; };
}

/// The first such record of a list, or null.
template <class Test>
Json first_record(const Json& list, Test test) {
    // The record is returned as a copy, because the list it is found in ends with the call.
    const auto records = json_array_or_empty(list);
    const auto found = std::ranges::find_if(records, test);
    return found == records.end() ? Json() : *found;
}

// An empty entry is not held to be shared, so two unfinished pairs pass here and are left to the
// lookup in build_mapping. The sets hold views into the pairs.
Result<> check_nothing_is_shared(Pairs pairs) {
    std::set<std::string_view> hostnames;
    std::set<std::string_view> court_ids;
    for (const auto& [court_id, hostname] : pairs) {
        if (!hostname.empty() && !hostnames.insert(hostname).second)
            return fail("Each camera and microphone can only belong to one mapping.");
        if (!court_id.empty() && !court_ids.insert(court_id).second)
            return fail("Each court can only have one camera mapped to it.");
    }
    return {};
}

Result<> check_login_is_complete(const Json& camera, std::string_view hostname) {
    // Reading through camera_text lets a port stored as a number count as present, while a text of
    // spaces counts as missing. A camera with only a port is reported as having no "username and
    // password".
    std::vector<std::string> missing;
    for (const auto* key : {"port", "username", "password"})
        if (trim(camera_text(camera, key)).empty()) missing.emplace_back(key);
    if (missing.empty()) return {};
    return fail("{} has no {}. Add it on the Cameras screen before mapping this camera to a court.",
                hostname.empty() ? "The selected camera" : hostname, join(missing, " and "));
}

Result<Json> build_mapping(const std::string& court_id, const std::string& hostname, const StoredSetup& stored) {
    const auto court = first_record(stored.courts, has_text("_id", court_id));
    const auto camera = first_record(stored.cameras, has_text("hostname", hostname));
    if (court.is_null() || camera.is_null()) return fail("Select a court and camera for every mapping.");
    if (const auto login = check_login_is_complete(camera, hostname); !login) return fail(login.error());

    // Court and camera must both match, so a court that gets another camera does not take over the
    // microphone of its former mapping.
    const auto earlier = first_record(stored.mappings, [&](const Json& mapping) {
        return has_text("courtId", court_id)(mapping) && has_text("deviceName", hostname)(mapping);
    });
    // The mapping holds its own copies of the login and of the court's name and button. A later
    // change to the camera or court does not reach it until the mappings are built again.
    return Json{{"deviceName", hostname},
                {"deviceUsername", camera_text(camera, "username")},
                {"devicePassword", camera_text(camera, "password")},
                {"devicePort", camera_text(camera, "port")},
                {"courtId", court_id},
                {"courtName", json_field(court, "name")},
                {"courtButtonNum", json_field(court, "button")},
                {"microphone", json_field(earlier, "microphone")}};
}

}  // namespace

std::string camera_text(const Json& camera, std::string_view key) { return json_value_text(json_field(camera, key)); }

Json merge_cameras_by_hostname(const Json& stored, Json::array_t cameras) {
    auto merged = json_array_or_empty(stored);
    // If the stored list has a name twice, the first place is kept and the later record is left
    // untouched.
    std::unordered_map<std::string, std::size_t> places;  // where each host name first stands
    for (std::size_t place = 0; place < merged.size(); ++place)
        places.try_emplace(json_field_text(merged[place], "hostname"), place);
    for (auto& camera : cameras) {
        auto hostname = json_field_text(camera, "hostname");
        if (trim(hostname).empty()) continue;
        // The size is taken before the append, so it is the very place where a new camera will
        // stand. A name that comes twice among the new cameras ends with the later record: a, b
        // merged with b', c, c' gives a, b', c'.
        if (const auto [namesake, added] = places.try_emplace(std::move(hostname), merged.size()); added)
            merged.push_back(std::move(camera));
        else
            merged[namesake->second] = std::move(camera);
    }
    return merged;
}

Result<Json> validate_mappings(Pairs pairs, const StoredSetup& stored) {
    if (const auto distinct = check_nothing_is_shared(pairs); !distinct) return fail(distinct.error());
    auto mappings = Json::array();
    // Mappings come out in the order of the pairs, and no pairs give an empty array, not a
    // failure.
    for (const auto& [court_id, hostname] : pairs) {
        auto mapping = build_mapping(court_id, hostname, stored);
        if (!mapping) return mapping;
        mappings.push_back(std::move(*mapping));
    }
    return mappings;
}

}  // namespace mavlix::core
