#pragma once

#include "base/result.h"
#include "core/camera/stream_camera.h"
#include "core/stream/preview_choice.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// The addresses that ffmpeg reads, with the login written in.
struct StreamUrls {
    using PreviewSource = core::PreviewSource;

    std::string main;
    std::string preview;
    PreviewSource preview_source;
    std::optional<std::string> named_host;  ///< The other host that the camera named, where it did.
    bool sub_dropped = false;               ///< The camera named a sub-stream that is not a plain address.
    /// Where the preview looks when `preview` gives no picture: the camera's sub-stream, then the main stream, each
    /// only when it differs from the addresses before it.
    std::vector<PreviewAddress> fallbacks;
};

/// Fails for anything but plain RTSP addresses: they come from the network, and ffmpeg would open a file just as well.
/// A sub-stream address that is not plain is left out instead, since the main stream can preview as well.
/// Each address keeps the camera's port and path, but its host is always the camera's own.
Result<StreamUrls> stream_urls(std::string_view main, const std::optional<std::string>& sub,
                               const StreamCamera& camera);

/// The port that an RTSP address names; none when it names none, so that the scheme's own applies.
std::optional<std::uint16_t> rtsp_port(std::string_view url);

}  // namespace mavlix::core
