#pragma once

#include "base/json.h"
#include "core/camera/mapping_ports.h"
#include "core/clip/clip_config.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The pictures that are burnt into a court's clips and broadcasts.
namespace mavlix::app {

/// Whether the file begins like a PNG or a JPEG. ffmpeg would fail the whole clip over anything else.
bool is_image_file(const std::filesystem::path& path);

/// Where the backend's picture of a record is cached. None for an id that could lead out of the folder.
std::optional<std::filesystem::path> club_logo_path(const std::filesystem::path& user_data_dir, std::string_view id);
std::optional<std::filesystem::path> sponsor_image_path(const std::filesystem::path& user_data_dir,
                                                        std::string_view id);

/// The club as the settings store has it.
struct StoredClub {
    std::optional<std::string> id;
    Json courts;
    Json sponsors;
};

/// A mapping without a court id is left out. A club without a logo gets the station's icon.
core::ClipConfig resolve_court_branding(const std::filesystem::path& user_data_dir, const StoredClub& club,
                                        std::span<const core::PortMapping> mappings, core::VideoEncoderChoice encoder);

}  // namespace mavlix::app
