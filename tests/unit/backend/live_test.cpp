/*
 * Checks which answers count as the club's YouTube settings and that everything else becomes null.
 */
#include "backend/live.h"

#include "support/http_server.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::backend {
namespace {

// `result` goes before `results`. A record outside either is not taken, even with all its fields,
// and neither is a well-formed one that comes with a 404.
TEST(YoutubeSettings, StandOnlyInTheEnvelope) {
    const struct {
        test::Reply reply;
        const char* record;
    } cases[]{
        {{200, R"({"result":{"clientId":"a"},"results":{"clientId":"b"}})"}, R"({"clientId":"a"})"},
        {{200, R"({"results":{"clientId":"b"}})"}, R"({"clientId":"b"})"},
        {{200, R"({"clientId":"a","clientSecret":"s","refreshToken":"r"})"}, "null"},
        {{200, R"([{"result":1}])"}, "null"},
        {{200, "<html>"}, "null"},
        {{404, R"({"result":{"clientId":"a"}})"}, "null"},
    };
    for (const auto& [reply, record] : cases) {
        const test::HttpServer server{reply};
        const ApiClient api{server.url(), "secret"};
        // The call returns plain JSON and no error, so its caller sees each of these failures as
        // null.
        EXPECT_EQ(json_text(test::run(fetch_youtube_settings(api, "club1"))), record) << reply.body;
        EXPECT_EQ(server.requests().at(0).target, "/settings/youtube/club1");
    }
}

}  // namespace
}  // namespace mavlix::backend
