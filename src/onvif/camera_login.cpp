/*
 * Builds addresses and requests for a camera's web server, and prepares what it says for the log.
 */
#include "onvif/camera_login.h"

#include "base/redact.h"
#include "base/text.h"

namespace mavlix::onvif {
namespace {

constexpr auto request_limit = 10s;
constexpr std::uint64_t largest_answer = 2 << 20;
constexpr std::size_t longest_quote = 200;

}  // namespace

std::string CameraLogin::url(std::string_view path) const {
    const auto name = trim(host);
    // A bare "fe80::1" needs brackets, or its colons would run into the one before the port;
    // "[fe80::1]" already has them.
    const bool bare_ipv6 = name.contains(':') && !name.starts_with('[');
    return bare_ipv6 ? fmt::format("http://[{}]:{}{}", name, port, path)
                     : fmt::format("http://{}:{}{}", name, port, path);
}

net::HttpRequest camera_request(const CameraLogin& camera, std::string method, std::string url) {
    return {.method = std::move(method),
            .url = std::move(url),
            .limits = {.connect = request_limit, .total = request_limit, .response_bytes = largest_answer},
            .digest_login = net::Login{camera.username, camera.password},
            .bypass_proxy = true};
}

std::string loggable(std::string_view text) {
    // Redaction comes before the cut, which could otherwise leave half a secret unrecognised.
    // Escaping comes last, so no escape is cut in two.
    return escape_controls(first_characters(redact::redact_line(to_valid_utf8(text)), longest_quote));
}

}  // namespace mavlix::onvif
