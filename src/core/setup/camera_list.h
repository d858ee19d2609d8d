#pragma once

#include "base/json.h"

#include <bitset>
#include <string>
#include <vector>

namespace mavlix::core {

/// A stored camera, kept typed: a list of them may be as long as a frame holds, and as JSON each would take five times
/// the room of its text. Each of the four texts reads as `camera_text` reads the record's member.
struct StoredCamera {
    std::string hostname;
    std::string port;
    std::string username;
    std::string password;
    /// What the record holds besides those texts, as it holds it: other members, and those of the four that are not
    /// texts. The whole item when it is not a record. Null when there is nothing else.
    Json others;
    /// Which of the four the record holds as texts. A record from elsewhere may lack some, or hold a number, which is
    /// kept in `others` as it came and stored back so.
    std::bitset<4> has = 0b1111;

    bool operator==(const StoredCamera&) const = default;
};

using CameraList = std::vector<StoredCamera>;

/// The list that a stored or fetched value holds, none of it left out; empty when it is no list.
CameraList camera_list_from_json(const Json& value);

Json to_json(const CameraList& cameras);

void write_json(JsonWriter& out, const CameraList& cameras);

/// The stored list with each of `cameras` in place of its namesake, or appended. One without a host name is left out.
CameraList merge_cameras_by_hostname(CameraList stored, CameraList cameras);

}  // namespace mavlix::core
