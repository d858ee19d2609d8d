#pragma once

#include "base/json.h"
#include "link/snapshot.h"

namespace mavlix::link {

/// The tile with which the stream of a stored camera mapping starts.
Tile tile_from_mapping(CourtPort port, const Json& mapping);

}  // namespace mavlix::link
