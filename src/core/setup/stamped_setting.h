#pragma once

#include "base/json.h"

namespace mavlix::core {

/// One side's copy of a setting that the station and the backend both keep.
struct StampedSetting {
    Json value;         ///< Null when this side has none.
    std::string stamp;  ///< When it last changed; empty when that is not known.
};

enum class SyncStep { Nothing, Push, Pull };

/// What the station reads a shared setting as. A copy of another shape is not to replace the stored one.
enum class SettingShape { Text, Cameras, Mappings };

/// Whether a value, which is not null, can be read as the shape.
bool has_shape(const Json& value, SettingShape shape);

/// The shape, as in "the copy is not {}".
std::string_view shape_name(SettingShape shape);

/// The newer stamp wins. A value without a stamp beats only a missing one.
SyncStep decide_sync(const StampedSetting& station, const StampedSetting& backend);

}  // namespace mavlix::core
