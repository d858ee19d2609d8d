/*
 * Runs sync_time against a local HTTP server that plays back a list of replies, then checks the
 * result, the document sent back and the error texts. The first reply answers the fetch of the
 * camera's time document and the second the update, so the place of a bad reply in the script
 * decides which step fails.
 */
#include "onvif/isapi.h"

#include "support/captured_log.h"
#include "support/http_server.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::onvif {
namespace {

using test::Reply;
using ::testing::StartsWith;

// The spaces around NTP must be trimmed, and the i prefix must come back in the written document.
const Reply time_document{.body =
                              "<i:Time xmlns:i='urn:any'><i:timeMode> NTP </i:timeMode>"
                              "<i:localTime>1970-01-01T08:00:09+08:00</i:localTime>"
                              "<i:timeZone>CST-8:00:00</i:timeZone></i:Time>"};

Result<TimeSync> sync_with(const test::HttpServer& server) {
    return test::run(sync_time({"127.0.0.1", "admin", "secret", server.port()}, test::CapturedLog{}.logger()));
}

TEST(Isapi, WritesTheDocumentBackWithOurTimeInItsZone) {
    const test::HttpServer server{time_document, Reply{}};
    const auto sync = sync_with(server).value();
    EXPECT_EQ(sync.previous_mode + ' ' + sync.time_zone, "NTP CST-8:00:00");
    EXPECT_LT(abs(wall_now() - parse_iso_timestamp(sync.local_time).value()), 1min);
    EXPECT_EQ(server.requests().at(1).body,
              R"(<?xml version="1.0" encoding="UTF-8"?><i:Time xmlns:i="urn:any"><i:timeMode>manual</i:timeMode>)"
              "<i:localTime>" +
                  sync.local_time + "</i:localTime><i:timeZone>CST-8:00:00</i:timeZone></i:Time>");

    // At an offset of -03:30, 01:26:53Z becomes 21:56:53 on the day before. Without an offset in
    // the camera's time, our own local time is used.
    const auto now = parse_iso_timestamp("2025-03-14T01:26:53Z").value();
    EXPECT_EQ(camera_timestamp(now, "2000-01-01T00:00:00-03:30"), "2025-03-13T21:56:53-03:30");
    EXPECT_EQ(camera_timestamp(now, "2000-01-01T00:00:00"), local_timestamp(now));
}

TEST(Isapi, SaysWhichStepFailed) {
    const struct {
        std::vector<Reply> script;
        std::string error;
    } cases[]{
        {{{.status = 404}}, "Failed to fetch HikVision time config (status 404)"},
        {{{.body = "<html/>"}}, "Failed to fetch HikVision time config (status 200)"},
        {{{.fault = Reply::Fault::Drop}}, "Failed to fetch HikVision time config (status 0): "},
        {{time_document, {.status = 403}}, "Failed to update HikVision time config (status 403)"},
        {{time_document, {.body = "<statusCode>6</statusCode>"}},
         "Failed to update HikVision time config (status 200)"},
    };
    // Compares the beginning, since the text after "(status 0): " tells how the connection failed.
    for (const auto& [script, error] : cases)
        EXPECT_THAT(sync_with(test::HttpServer{script}).error(), StartsWith(error));
}

}  // namespace
}  // namespace mavlix::onvif
