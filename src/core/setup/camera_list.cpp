/*
 * Converts camera lists between JSON and a typed form, and merges them by host name. Reading
 * splits a record into its four texts, the bits that say which of them it held as strings, and
 * everything else in `others`. Both ways of writing join these parts again, so a member of an
 * unexpected type goes back as it came. The merge works on the typed lists and finds names through
 * sets of places, which read the names from the lists themselves.
 */
#include "core/setup/camera_list.h"

#include "base/text.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace mavlix::core {
namespace {

struct Field {
    std::string_view key;
    std::string StoredCamera::* text;
};

// An entry's place in this table is its bit in `has`, for reading and writing alike. The table and
// the bitset must therefore have the same size.
constexpr std::array<Field, 4> fields{{{"hostname", &StoredCamera::hostname},
                                       {"port", &StoredCamera::port},
                                       {"username", &StoredCamera::username},
                                       {"password", &StoredCamera::password}}};

// For {"hostname": "cam", "port": 80, "zone": 1} only bit 0 is set. The port reads as "80", but
// `others` keeps the number 80 along with the zone.
StoredCamera camera_from_json(const Json& item) {
    // The default has all bits set, which would make every member that the record lacks come back
    // as an empty text.
    StoredCamera camera{.has = 0};
    if (!item.is_object()) {
        camera.others = item;
        return camera;
    }
    for (const auto& [key, value] : item.items()) {
        const auto field = std::ranges::find(fields, key, &Field::key);
        const auto index = static_cast<std::size_t>(field - fields.begin());
        if (field != fields.end() && value.is_string()) {
            camera.*field->text = value.get<std::string>();
            camera.has.set(index);
            continue;
        }
        // The text is for readers only. The bit stays clear, so the value is written once, from
        // `others`.
        if (field != fields.end()) camera.*field->text = json_value_text(value);
        camera.others[key] = value;
    }
    // So that an empty record is not taken for a null item.
    if (camera.has.none() && camera.others.is_null()) camera.others = Json::object();
    return camera;
}

/// Hashes and compares places in a list by the host name that stands there, so that a set of places finds a name
/// without a copy of each.
struct PlaceByName {
    using is_transparent = void;
    // Borrowed, and read at each hash and comparison. The list object must outlive the set and
    // stay where it is, though its elements may move to new storage, and a place in the set must
    // keep its name.
    const CameraList* list;

    std::string_view name(std::string_view name) const { return name; }
    std::string_view name(std::size_t place) const { return (*list)[place].hostname; }
    // A place and a text hash alike because both go through the same view, which is what lets
    // `find` take a host name.
    std::size_t operator()(auto place) const { return std::hash<std::string_view>{}(name(place)); }
    bool operator()(auto left, auto right) const { return name(left) == name(right); }
};

bool is_record(const StoredCamera& camera) { return camera.has.any() || camera.others.is_object(); }

void write_camera(JsonWriter& out, const StoredCamera& camera) {
    // An item that was no record, such as a null or a number, goes back whole.
    if (!is_record(camera)) return out.value(camera.others);
    out.begin_object();
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (!camera.has[index]) continue;
        out.key(fields[index].key);
        out.value(camera.*fields[index].text);
    }
    if (camera.others.is_object()) {
        for (const auto& [key, value] : camera.others.items()) {
            out.key(key);
            out.value(value);
        }
    }
    out.end_object();
}

}  // namespace

CameraList camera_list_from_json(const Json& value) {
    CameraList cameras;
    if (!value.is_array()) return cameras;
    cameras.reserve(value.size());
    for (const auto& item : value) cameras.push_back(camera_from_json(item));
    return cameras;
}

Json to_json(const CameraList& cameras) {
    auto list = Json::array();
    for (const auto& camera : cameras) {
        if (!is_record(camera)) {
            list.push_back(camera.others);
            continue;
        }
        auto record = Json::object();
        // A clear bit means absent or held in `others`, so an empty text here must not overwrite
        // or invent a member.
        for (std::size_t index = 0; index < fields.size(); ++index)
            if (camera.has[index]) record[std::string{fields[index].key}] = camera.*fields[index].text;
        if (camera.others.is_object())
            for (const auto& [key, value] : camera.others.items()) record[key] = value;
        list.push_back(std::move(record));
    }
    return list;
}

void write_json(JsonWriter& out, const CameraList& cameras) {
    out.begin_array();
    for (const auto& camera : cameras) write_camera(out, camera);
    out.end_array();
}

CameraList merge_cameras_by_hostname(CameraList stored, CameraList cameras) {
    // A save may bring as many cameras as a frame holds, and a list that doubled on its way, or a second copy of it,
    // would cost the most of all that the save does. So the list grows once, or, when none is stored, in place.
    using Places = std::unordered_set<std::size_t, PlaceByName, PlaceByName>;
    const auto place_by_name = [](const CameraList& list, std::size_t count) {
        Places places{count, PlaceByName{&list}, PlaceByName{&list}};
        // Of several cameras with one name only the first enters the set, so that one is replaced
        // and the others stay.
        for (std::size_t place = 0; place < count; ++place) places.insert(place);
        return places;
    };
    const auto is_blank = [](const StoredCamera& camera) { return trim(camera.hostname).empty(); };

    // With nothing stored, the cameras are packed towards the front of their own list: a, b, a', c
    // first keeps a and b, then puts a' over a, then moves c to place 2, which gives a', b, c.
    if (stored.empty()) {
        std::erase_if(cameras, is_blank);
        auto places = place_by_name(cameras, 0);
        std::size_t kept = 0;
        for (auto& camera : cameras) {
            if (const auto namesake = places.find(std::string_view{camera.hostname}); namesake != places.end()) {
                cameras[*namesake] = std::move(camera);
            } else {
                // The move comes before the insert, which hashes the name at that place. A camera
                // already in its place is skipped, since moving it onto itself could lose its
                // texts.
                if (&camera != &cameras[kept]) cameras[kept] = std::move(camera);
                places.insert(kept++);
            }
        }
        // Cuts off the tail, whose cameras have been moved forward or replaced.
        cameras.resize(kept);
        return cameras;
    }

    auto places = place_by_name(stored, stored.size());
    {
        // Counts the distinct new names, so that room is made just once: two stored cameras and
        // newcomers b', c, c', with b stored, need room for three. The set ends before the cameras
        // it reads are moved away.
        auto newcomers = place_by_name(cameras, 0);
        for (std::size_t place = 0; place < cameras.size(); ++place)
            if (!is_blank(cameras[place]) && !places.contains(std::string_view{cameras[place].hostname}))
                newcomers.insert(place);
        stored.reserve(stored.size() + newcomers.size());
    }
    for (auto& camera : cameras) {
        if (is_blank(camera)) continue;
        if (const auto namesake = places.find(std::string_view{camera.hostname}); namesake != places.end()) {
            stored[*namesake] = std::move(camera);
        } else {
            // The camera must stand in the list before its place enters the set. Later cameras of
            // that name then replace it.
            stored.push_back(std::move(camera));
            places.insert(stored.size() - 1);
        }
    }
    return stored;
}

}  // namespace mavlix::core
