/*
 * Finds a camera's media services, words the calls to them, and picks from their answers which
 * profiles to record and to preview. find_media_services yields the services with addresses that
 * go through the configured camera host. Each service then builds its calls in the words of its
 * own version. choose_profiles reads the answers of either version, keeps the profiles of one lens
 * and ranks them by codec and size. Nothing here does any network work: calls go out as values and
 * answers come in as parsed XML.
 */
#include "onvif/media.h"

#include "base/text.h"
#include "net/http/origin.h"

#include <algorithm>
#include <tuple>

namespace mavlix::onvif {
namespace {

using enum MediaService::Version;

// These two serve as the namespace of the requests and as the key that service_address compares
// for equality.
constexpr std::string_view media_10 = "http://www.onvif.org/ver10/media/wsdl";
constexpr std::string_view media_20 = "http://www.onvif.org/ver20/media/wsdl";

struct Profile {
    std::string token;
    std::string source;
    bool recordable;   // an HLS buffer cannot hold Motion JPEG
    bool previewable;  // H.264 or H.265: what the preview decodes cheaply from its key frames
    std::int64_t width;
    std::int64_t pixels;
};

// Below this a tile shows mush; above it every pixel is decoding paid for and then scaled away.
constexpr std::int64_t narrowest_preview = 320;

bool is_h264_or_h265(std::string_view encoding) {
    std::string name;
    // Dots are dropped so that "H.264" and "H264" compare alike.
    for (const char c : encoding)
        if (c != '.') name += c;
    return equals_ignoring_case(name, "H264") || equals_ignoring_case(name, "H265") ||
           equals_ignoring_case(name, "HEVC");
}

/// A camera behind a router, or with a stale setting, names a host that is not where we reach it.
/// Only the path is taken from such an address, so the login never goes to another machine.
std::string reachable_url(const CameraLogin& camera, const std::string& advertised) {
    const auto named = net::Origin::of(advertised);
    const auto configured = net::Origin::of(camera.url("/"));
    // The port is not compared, so a service on another port of the same host keeps its full
    // address. An https address on that host is reduced to its path like a foreign one.
    if (named && configured && named->host == configured->host && !named->is_secure()) return advertised;

    // The search for the path starts behind "://", whose own slashes would otherwise be taken for
    // it. An address without a scheme is searched from its start, and one without a path becomes
    // "/".
    const auto scheme_end = advertised.find("://");
    const auto path = advertised.find('/', scheme_end == std::string::npos ? 0 : scheme_end + 3);
    return camera.url(path == std::string::npos ? "/" : advertised.substr(path));
}

std::string service_address(xml::Node services, std::string_view name) {
    for (const auto service : xml::children(xml::find(services, "GetServicesResponse"), "Service"))
        if (xml::find_text(service, "Namespace") == name) return xml::find_text(service, "XAddr");
    return {};
}

std::vector<Profile> video_profiles(xml::Node answer) {
    std::vector<Profile> profiles;
    for (const auto profile : xml::children(xml::find(answer, "GetProfilesResponse"), "Profiles")) {
        // Version 1.0 answers with VideoEncoderConfiguration, version 2.0 with VideoEncoder. A
        // profile with neither, with an empty one or without a token is left out.
        auto encoder = xml::find(profile, "VideoEncoderConfiguration");
        if (!encoder) encoder = xml::find(profile, "VideoEncoder");
        const std::string token = profile.attribute("token").value();
        if (!encoder.first_child() || token.empty()) continue;

        // A side that is missing or unreadable counts as 0. Each side is parsed as an int and
        // multiplied as 64 bits, so the product cannot overflow.
        const auto side = [&](auto name) -> std::int64_t {
            return parse_integer<int>(xml::find_text(encoder, name)).value_or(0);
        };
        const auto encoding = xml::find_text(encoder, "Encoding");
        profiles.push_back({.token = token,
                            .source = xml::find_text(profile, "SourceToken"),
                            .recordable = !equals_ignoring_case(encoding, "JPEG"),
                            .previewable = is_h264_or_h265(encoding),
                            .width = side("Width"),
                            .pixels = side("Width") * side("Height")});
    }
    return profiles;
}

// The 1.0 answer carries the token as an attribute of VideoSources, the 2.0 answer as a
// SourceToken element. A null answer gives an empty string, and choose_profiles then falls back.
std::string first_source(xml::Node answer) {
    if (const auto source = xml::find(answer, "VideoSources")) return source.attribute("token").value();
    return xml::find_text(answer, "SourceToken");
}

}  // namespace

SoapCall MediaService::get_profiles() const {
    if (version == V10) return {url, media_10, "GetProfiles"};
    // Version 2.0 describes only the configurations asked for by type. Without these,
    // video_profiles would find no encoder and drop every profile.
    return {url, media_20, "GetProfiles", "<Type>VideoSource</Type><Type>VideoEncoder</Type>"};
}

SoapCall MediaService::get_video_sources() const {
    if (version == V10) return {url, media_10, "GetVideoSources"};
    return {url, media_20, "GetVideoSourceConfigurations"};
}

SoapCall MediaService::get_stream_uri(std::string_view profile) const {
    // The token is the camera's own text, so it is escaped before it goes into the XML.
    const auto token = fmt::format("<ProfileToken>{}</ProfileToken>", xml::escape(profile));
    if (version == V20) return {url, media_20, "GetStreamUri", "<Protocol>RTSP</Protocol>" + token};
    return {url, media_10, "GetStreamUri",
            "<StreamSetup><tt:Stream>RTP-Unicast</tt:Stream>"
            "<tt:Transport><tt:Protocol>RTSP</tt:Protocol></tt:Transport></StreamSetup>" +
                token};
}

std::vector<MediaService> find_media_services(const CameraLogin& camera, xml::Node services, xml::Node capabilities) {
    const auto newer = service_address(services, media_20);
    auto older = service_address(services, media_10);
    if (older.empty()) older = xml::find_text(xml::find(capabilities, "Media"), "XAddr");

    std::vector<MediaService> found;
    if (!newer.empty()) found.push_back({V20, reachable_url(camera, newer)});
    if (!older.empty()) found.push_back({V10, reachable_url(camera, older)});
    return found;
}

std::optional<StreamProfiles> choose_profiles(xml::Node profiles, xml::Node video_sources) {
    auto usable = video_profiles(profiles);
    if (usable.empty()) return std::nullopt;

    auto lens = first_source(video_sources);
    // A lens that no usable profile shows gives way to that of the first profile, so the filter
    // below leaves at least one.
    if (std::ranges::find(usable, lens, &Profile::source) == usable.end()) lens = usable.front().source;
    std::erase_if(usable, [&](const Profile& profile) { return profile.source != lens; });

    // The codec outweighs the size: H.264 at 1280x720 beats Motion JPEG at 1920x1080. Motion JPEG
    // becomes the main stream only if the lens offers nothing else.
    const auto best = std::ranges::max_element(
        usable, {}, [](const Profile& profile) { return std::pair{profile.recordable, profile.pixels}; });
    // The token is copied before the erase invalidates `best`. Erasing it keeps the main profile
    // from being chosen again as the preview.
    StreamProfiles chosen{.main = best->token};
    usable.erase(best);
    std::erase_if(usable, [](const Profile& profile) { return !profile.previewable; });
    // The smallest picture that is wide enough, else the widest of those that are not.
    const auto preview = std::ranges::min_element(usable, {}, [](const Profile& profile) {
        const bool wide_enough = profile.width >= narrowest_preview;
        return std::tuple{!wide_enough, wide_enough ? profile.pixels : -profile.width};
    });
    if (preview != usable.end()) chosen.sub = preview->token;
    return chosen;
}

}  // namespace mavlix::onvif
