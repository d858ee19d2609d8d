#pragma once

#include "base/json.h"

namespace mavlix::core {

/// Gives every mapping a "microphone": null, or an object whose "delayMs" and "gain" are numbers within range.
/// What is not understood is left as it is.
Json normalize_camera_mappings(Json mappings);

}  // namespace mavlix::core
