#pragma once

#include "base/json.h"

namespace mavlix::core {

/// One side's copy of a setting that the station and the backend both keep.
struct StampedSetting {
    Json value;         ///< Null when this side has none.
    std::string stamp;  ///< When it last changed; empty when that is not known.
};

enum class SyncStep { Nothing, Push, Pull };

/// The newer stamp wins. A value without a stamp beats only a missing one.
SyncStep decide_sync(const StampedSetting& station, const StampedSetting& backend);

}  // namespace mavlix::core
