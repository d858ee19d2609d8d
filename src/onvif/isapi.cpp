/*
 * Sets a camera's clock with one read and one write of its time document. sync_time fetches the
 * XML, changes the mode and the local time in the parsed tree, and sends the whole tree back, so
 * the zone and the other elements return as the camera gave them. camera_timestamp works out the
 * new reading in the form of the old one. A step that fails ends the exchange, with the HTTP
 * status in its message.
 */
#include "onvif/isapi.h"

#include "net/http_client.h"
#include "onvif/xml.h"

#include <re2/re2.h>

#include <sstream>

namespace mavlix::onvif {
namespace {

constexpr std::string_view time_path = "/ISAPI/System/time";

int status_of(const net::HttpResult& answer) { return answer ? answer->status : 0; }

// Without any answer this reports status 0 and the transport's message. A good status whose
// content could not be used is called unexpected, and any other answer shows its status alone.
Failure failure(std::string_view verb, const net::HttpResult& answer) {
    const auto* oddity = answer && answer->ok() ? ": unexpected answer" : "";
    return fail("Failed to {} HikVision time config (status {}){}", verb, status_of(answer),
                answer ? oddity : ": " + answer.error().message);
}

void set_text(xml::Node time, const char* name, const std::string& value) {
    auto element = xml::find(time, name);
    if (!element) element = time.append_child(name);
    element.text().set(value.c_str());
}

std::string to_text(const xml::Document& document) {
    std::ostringstream text;
    // Written by hand to name the encoding, which is why pugixml is told below not to add a
    // declaration of its own.
    text << R"(<?xml version="1.0" encoding="UTF-8"?>)";
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return std::move(text).str();
}

/// A camera can say no with status 200. Of the codes in its answer, 0 and 1 mean done, and 7 done after a restart.
bool was_accepted(const net::HttpResponse& answer) {
    // Without readable XML or a statusCode in it the code is empty, and the HTTP status alone
    // decides.
    const auto document = xml::parse(answer.body);
    const auto code = document ? xml::find_text(*document, "statusCode") : "";
    return answer.ok() && (code.empty() || code == "0" || code == "1" || code == "7");
}

}  // namespace

Task<Result<TimeSync>> sync_time(CameraLogin camera, Logger log) {
    const auto fetched = co_await net::fetch(camera_request(camera, "GET", camera.url(time_path)));
    log.info("[SUPPORT][HIKVISION-ISAPI-FALLBACK][GET] host={} status={}", camera.host, status_of(fetched));
    const auto document = fetched && fetched->ok() ? xml::parse(fetched->body) : std::nullopt;
    const auto time = document ? xml::find(*document, "Time") : xml::Node{};
    if (!time) co_return failure("fetch", fetched);

    // Filled in before the edits below, which overwrite the old mode and time in the same tree.
    const TimeSync sync{.previous_mode = loggable(xml::find_text(time, "timeMode")),
                        .time_zone = loggable(xml::find_text(time, "timeZone")),
                        .local_time = camera_timestamp(wall_now(), xml::find_text(time, "localTime"))};
    set_text(time, "timeMode", "manual");  // in any other mode the camera ignores the time it is given
    set_text(time, "localTime", sync.local_time);

    auto update = camera_request(camera, "PUT", camera.url(time_path));
    update.body = net::TextBody{"application/xml", to_text(*document)};
    const auto updated = co_await net::fetch(std::move(update));
    log.info("[SUPPORT][HIKVISION-ISAPI-FALLBACK][PUT] host={} status={} localTime={}", camera.host, status_of(updated),
             sync.local_time);
    if (!updated || !was_accepted(*updated)) co_return failure("update", updated);
    co_return sync;
}

std::string camera_timestamp(WallTime now, std::string_view shown) {
    static const RE2 ending{R"(T[\d:.]+(Z|[+-]\d\d:\d\d)$)"};
    std::string zone;
    if (!RE2::PartialMatch(shown, ending, &zone)) return local_timestamp(now);

    // The moment at which that zone's clocks read the epoch lies as far before the epoch as the zone is ahead.
    const auto zone_epoch = parse_iso_timestamp("1970-01-01T00:00:00" + zone);
    if (!zone_epoch) return local_timestamp(now);
    // For the zone "+08:00", zone_epoch lies 8 hours before the epoch, so subtracting it adds 8
    // hours: 02:00 UTC is written as 10:00:00+08:00.
    return format_time(LocalTime{now - *zone_epoch}, "%Y-%m-%dT%H:%M:%S") + zone;
}

}  // namespace mavlix::onvif
