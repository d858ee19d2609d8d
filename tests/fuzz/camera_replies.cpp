/*
 * Feeds arbitrary bytes to the readers of what cameras send: first as a discovery reply and as a
 * SOAP answer, then, if they parse as XML, as the services, profiles, stream address and local
 * time. One parsed document plays all of those replies, and each check takes its own part from it.
 * Calls without an assertion need only return.
 */
#include "base/redact.h"
#include "base/text.h"
#include "core/camera/stream_urls.h"
#include "fuzz.h"
#include "net/http/origin.h"
#include "onvif/discovery.h"
#include "onvif/isapi.h"
#include "onvif/media.h"

#include <algorithm>
#include <cassert>
#include <tuple>

namespace mavlix {
namespace {

using namespace onvif;

void check_services(xml::Node reply) {
    const CameraLogin camera{.host = "192.0.2.7"};
    for (const auto& service : find_media_services(camera, reply, reply)) {
        // A service address with no readable origin passes, since it names no host to compare.
        const auto origin = net::Origin::of(service.url);
        assert((!origin || origin->host == camera.host) && "the login goes to no other machine");
    }
}

void check_profiles(xml::Node reply) {
    const auto profiles = choose_profiles(reply, reply);
    if (!profiles) return;
    const auto call = MediaService{MediaService::Version::V20}.get_stream_uri(profiles->main);
    // The request is parsed back to see that the token stayed plain text: a token such as "a<b/>"
    // written unescaped would give its element two children.
    const auto request = xml::parse(soap_request(call, "").text);
    assert(request && !xml::find(*request, "ProfileToken").first_child().next_sibling() && "a token adds no markup");
}

void check_stream_address(const std::string& address) {
    const auto urls = core::stream_urls(address, address, {.host = "cam", .username = "admin", .password = "hunter2"});
    // An address that spells the password itself is left out, because the check below could not
    // tell it from the password of the login.
    if (!urls || address.contains("hunter2")) return;
    std::vector<std::string> all{urls->main, urls->preview};
    for (const auto& fallback : urls->fallbacks) all.push_back(fallback.url);
    for (const auto& url : all) assert(url.starts_with("rtsp") && !redact::redact_line(url).contains("hunter2"));
}

}  // namespace

void fuzz::check(std::string_view input) {
    std::vector<DiscoveredCamera> found;
    add_probe_matches(found, input, "192.0.2.7");

    const auto answer = read_soap_answer("GetProfiles", net::HttpResponse{.status = 200, .body = std::string{input}});
    // Whatever bytes the reply held, the error text must come out without control characters.
    assert(answer || std::ranges::none_of(answer.error().message, is_control));

    const auto reply = xml::parse(input);
    if (!reply) return;
    check_services(*reply);
    check_profiles(*reply);
    check_stream_address(xml::find_text(*reply, "Uri"));
    std::ignore = camera_timestamp(WallTime{}, xml::find_text(*reply, "localTime"));
}

}  // namespace mavlix
