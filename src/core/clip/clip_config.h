#pragma once

#include "core/argv/encoder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mavlix::core {

/// A court that has a camera, and the port of that camera's stream.
struct ClipMapping {
    std::string court_id;
    std::string court_name;
    std::string court_button;
    std::uint16_t port;

    bool operator==(const ClipMapping&) const = default;
};

struct CourtButton {
    std::string button;
    std::string court_id;

    bool operator==(const CourtButton&) const = default;
};

/// What is burnt into a court's clips and broadcasts.
struct ClipExtras {
    std::vector<std::filesystem::path> sponsors;
    std::optional<std::filesystem::path> logo;
    std::optional<float> mic_volume;

    bool operator==(const ClipExtras&) const = default;
};

/// What the clip pipeline knows of the club. It is replaced whole whenever any of it changes.
struct ClipConfig {
    std::vector<ClipMapping> mappings;
    std::vector<CourtButton> buttons;
    std::optional<VideoEncoderChoice> encoder;   ///< Without one, clips are plain copies.
    std::map<std::uint16_t, ClipExtras> extras;  ///< By stream port.
};

}  // namespace mavlix::core
