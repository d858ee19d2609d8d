#pragma once

#include "net/http_message.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mavlix::onvif {

/// Where a camera's web server is, and who may use it.
struct CameraLogin {
    std::string host;
    std::string username;
    std::string password;
    std::uint16_t port = 80;

    /// The address of `path` on the camera.
    std::string url(std::string_view path) const;
};

/// A request with the limits that hold for every camera, ready to answer a Digest challenge.
net::HttpRequest camera_request(const CameraLogin& camera, std::string method, std::string url);

/// A camera's own words, made fit for one line of the log.
std::string loggable(std::string_view text);

}  // namespace mavlix::onvif
