#pragma once

#include "base/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// The addresses that ffmpeg reads, with the login written in.
struct StreamUrls {
    enum class PreviewSource {
        Channel,     ///< Derived from the main address, by a naming convention that it follows.
        SubProfile,  ///< The address that the camera gave for its sub-stream.
        Main,        ///< Nothing smaller is known.
    };

    std::string main;
    std::string preview;
    PreviewSource preview_source;
};

/// Fails for anything but plain RTSP addresses: they come from the network, and ffmpeg would open a file just as well.
Result<StreamUrls> stream_urls(std::string_view main, const std::optional<std::string>& sub, std::string_view username,
                               std::string_view password);

}  // namespace mavlix::core
