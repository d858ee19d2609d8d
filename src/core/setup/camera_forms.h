#pragma once

#include "base/json.h"
#include "base/result.h"

#include <span>

namespace mavlix::core {

/// One text of a stored camera: a string as it is, a number as its JSON text, anything else as empty.
std::string camera_text(const Json& camera, std::string_view key);

/// The stored list with each of `cameras` in place of its namesake, or appended. One without a host name is left out.
Json merge_cameras_by_hostname(const Json& stored, Json::array_t cameras);

/// What is stored about the club's courts and cameras.
struct StoredSetup {
    Json courts;
    Json cameras;
    Json mappings;
};

/// Turns pairs of court id and camera host name into the mappings to store, or says what the operator must put right.
/// A microphone stays with its court for as long as the court keeps its camera.
Result<Json> validate_mappings(std::span<const std::pair<std::string, std::string>> pairs, const StoredSetup& stored);

}  // namespace mavlix::core
