#pragma once

#include "onvif/soap.h"

#include <optional>
#include <string>
#include <vector>

namespace mavlix::onvif {

/// One of a camera's media services. The two versions ask the same things in different words.
struct MediaService {
    enum class Version { V10, V20 };

    Version version;
    std::string url;

    SoapCall get_profiles() const;
    SoapCall get_video_sources() const;
    SoapCall get_stream_uri(std::string_view profile) const;
};

/// The services that the answers to GetServices and GetCapabilities name, the newer version first.
/// Either answer may be null.
std::vector<MediaService> find_media_services(const CameraLogin& camera, xml::Node services, xml::Node capabilities);

/// The tokens of the profiles to record and to preview.
struct StreamProfiles {
    std::string main;
    std::optional<std::string> sub;

    bool operator==(const StreamProfiles&) const = default;
};

/// The best picture of the camera's first lens, and for the preview the smallest H.264 or H.265 picture of that lens
/// that is at least 320 pixels wide (else the widest). None without a video encoder.
std::optional<StreamProfiles> choose_profiles(xml::Node profiles, xml::Node video_sources);

}  // namespace mavlix::onvif
