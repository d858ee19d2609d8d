/*
 * Builds a stream's first tile from a stored mapping, naming the court by `courtName`, then
 * `deviceName`, then "Camera".
 */
#include "link/mapping_tile.h"

namespace mavlix::link {

Tile tile_from_mapping(CourtPort port, const Json& mapping) {
    const auto camera = json_string(json_field(mapping, "deviceName")).value_or("Camera");
    Tile tile;
    tile.port = port;
    tile.court = json_string(json_field(mapping, "courtName")).value_or(camera);
    tile.court_id = json_field_text(mapping, "courtId");
    return tile;
}

}  // namespace mavlix::link
