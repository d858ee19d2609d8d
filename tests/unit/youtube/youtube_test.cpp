/*
 * Runs the YouTube client and the broadcast steps against a local HTTP server that plays back
 * scripted replies and records the requests it receives. Each test checks both the result and the
 * traffic: how many calls were made, in which order and with what content. The setup tests begin
 * with a script that succeeds and replace single replies in it, so a reply's position decides
 * which step it answers. A script shorter than the traffic still answers the later requests, which
 * the polling and token tests rely on.
 */
#include "support/http_server.h"
#include "support/tasks.h"
#include "youtube/broadcast_setup.h"
#include "youtube/broadcast_status.h"

#include <gtest/gtest.h>

namespace mavlix::youtube {
namespace {

using test::HttpServer;
using test::Reply;
using test::run;

Reply ok(std::string body) { return {.body = std::move(body)}; }

// Holds both a reason and a message, so the expected errors show that the reason, "quota", is
// preferred.
const Reply refused{403, R"({"error": {"errors": [{"reason": "quota"}], "message": "Too many"}})"};

// The base URL ends in slashes, yet the targets checked below start with a single one, so the
// client has to join the two without doubling them.
YouTubeClient client_of(const HttpServer& api) { return {{"id", "secret", "", "fixed"}, api.url("//"), ""}; }

// The id contains a space, which must be escaped once it is put into a query.
Reply stream_at(std::string_view address, std::string_view key = "key") {
    return ok(
        fmt::format(R"({{"id": "s 1", "cdn": {{"ingestionInfo": {{"ingestionAddress": "{}", "streamName": "{}"}}}}}})",
                    address, key));
}

// One reply per step, in call order: insert broadcast, insert stream, bind, list playlists, create
// playlist, add the video to it. The tests index into this order, so a new step shifts their
// numbers.
std::vector<Reply> good_setup() {
    return {ok(R"({"id": "b&1"})"),
            stream_at("rtmps://ingest/live2"),
            ok(""),
            ok(R"({"items": []})"),
            ok(R"({"id": "p1"})"),
            ok("")};
}

Result<LiveSetup> set_up(const HttpServer& api) {
    auto client = client_of(api);
    return run(create_live(client, {"Title", "Text", "Unlisted", "Club", {}}));
}

TEST(OAuthCredentials, NeedAClientAndOneToken) {
    // Names may be in snake or camel case, and the record may be wrapped in "value". Either token
    // is enough, but an empty one does not count. A client_id of the wrong type rejects the record
    // even though a good clientId stands beside it.
    const std::pair<const char*, bool> cases[]{
        {R"({"client_id": "a", "client_secret": "b", "refresh_token": "c"})", true},
        {R"({"value": {"clientId": "a", "clientSecret": "b", "accessToken": "c"}})", true},
        {R"({"client_id": 1, "clientId": "a", "client_secret": "b", "refresh_token": "c"})", false},
        {R"({"client_id": "a", "refresh_token": "c"})", false},
        {R"({"client_id": "a", "client_secret": "b", "refresh_token": "", "access_token": ""})", false},
        {"null", false},
    };
    for (const auto& [record, usable] : cases)
        EXPECT_EQ(OAuthCredentials::from_json(Json::parse(record)).has_value(), usable) << record;
}

TEST(YouTubeClient, KeepsATokenUntilAMinuteBeforeItLapses) {
    // The number is how many token requests two calls cause. A lifetime of 60 less the minute's
    // margin leaves 0, so the second call refreshes again. A lifetime given as a string is not
    // read as 30 seconds, and the largest 64-bit value must not overflow into a time already past.
    const std::pair<const char*, std::size_t> cases[]{
        {"3600", 1}, {"60", 2}, {"30", 2}, {R"("30")", 1}, {"18446744073709551615", 1}};
    for (const auto& [expires_in, refreshes] : cases) {
        const HttpServer tokens{ok(fmt::format(R"({{"access_token": "fresh", "expires_in": {}}})", expires_in))};
        const HttpServer api{ok("")};
        YouTubeClient client{{"id", "secret", "refresh", "stale"}, api.url(), tokens.url("/token")};
        for (int call = 0; call < 2; ++call) EXPECT_TRUE(run(client.send("GET", "/", "poll")));
        EXPECT_EQ(tokens.requests().size(), refreshes) << expires_in;
        EXPECT_EQ(api.requests().back().header("Authorization"), "Bearer fresh");
    }
}

TEST(CreateLive, EscapesTheIdsAndReusesTheClubsPlaylist) {
    auto script = good_setup();
    // Titles are compared with case, so "club" is passed over and p7 is chosen. That skips the
    // create step and leaves five requests, the last of which adds the video.
    script[3] =
        ok(R"({"items": [{"id": "p0", "snippet": {"title": "club"}}, {"id": "p7", "snippet": {"title": "Club"}}]})");
    const HttpServer api{script};
    EXPECT_EQ(set_up(api).value().ingest_url(), "rtmps://ingest/live2/key");

    const auto seen = api.requests();
    ASSERT_EQ(seen.size(), 5);
    // In the query "b&1" becomes b%261, as a bare & would start a new parameter. The JSON body
    // below carries the same id unescaped.
    EXPECT_EQ(seen[2].target, "/youtube/v3/liveBroadcasts/bind?part=id,contentDetails&id=b%261&streamId=s%201");
    EXPECT_EQ(seen[2].header("Content-Length"), "0");
    EXPECT_EQ(seen[4].body, R"({"snippet":{"playlistId":"p7","resourceId":{"kind":"youtube#video","videoId":"b&1"}}})");
}

TEST(CreateLive, FailsAtAnyStepButTheLastAndLeavesNoBroadcastBehind) {
    // `step` is the index of the reply to replace. A message stands in when the error has no
    // reason, and a body that is not JSON leaves the text after the colon empty. An RTMP address
    // needs the right scheme and a host, and a stream name must be free of spaces. Failing to add
    // the video, step 5, still counts as success.
    const struct {
        std::size_t step;
        Reply reply;
        std::string error;
    } cases[]{
        {0, refused, "YouTube insert broadcast failed (HTTP 403): quota"},
        {0, ok("<html>"), "YouTube insert broadcast returned no id"},
        {1, {500, R"({"error": {"message": "Busy"}})"}, "YouTube insert stream failed (HTTP 500): Busy"},
        {1, ok(R"({"id": "s1"})"), "YouTube insert stream returned no RTMP address"},
        {1, stream_at("file:/etc"), "YouTube insert stream returned no RTMP address"},
        {1, stream_at("rtmp://"), "YouTube insert stream returned no RTMP address"},
        {1, stream_at("rtmp:///live2"), "YouTube insert stream returned no RTMP address"},
        {1, stream_at("rtmp://ingest/live2", ""), "YouTube insert stream returned no stream name"},
        {1, stream_at("rtmp://ingest/live2", "a b"), "YouTube insert stream returned no stream name"},
        {2, {502, "<html>"}, "YouTube bind failed (HTTP 502): "},
        {3, refused, "YouTube list playlists failed (HTTP 403): quota"},
        {4, ok("{}"), "YouTube create playlist returned no id"},
        {5, refused, "none"},
    };
    for (const auto& [step, reply, error] : cases) {
        auto script = good_setup();
        script[step] = reply;
        const HttpServer api{script};
        const auto setup = set_up(api);
        EXPECT_EQ(setup ? "none" : setup.error(), error);

        const auto seen = api.requests();
        // Once step 0 has succeeded a broadcast exists, and a later failure must delete it. A
        // failed bind, step 2, thus makes 3 requests plus the DELETE, 4 in all, while a failure at
        // step 0 makes just 1.
        const bool orphaned = step > 0 && !setup;
        ASSERT_EQ(seen.size(), step + (orphaned ? 2 : 1)) << error;
        if (orphaned) EXPECT_EQ(seen.back().method + seen.back().target, "DELETE/youtube/v3/liveBroadcasts?id=b%261");
    }
}

Reply status(std::string_view lifecycle, std::string_view stream) {
    const Json item{{"status", {{"lifeCycleStatus", lifecycle}}},
                    {"contentDetails", {{"monitorStream", {{"streamStatus", stream}}}}}};
    return ok(json_text({{"items", Json::array({item})}}));
}

/// A '?' for each read, and the first letter of each status that was asked for.
std::string steps_seen(const HttpServer& api) {
    std::string steps;
    // Takes the character after the first '=', so the status must be the first query parameter of
    // a transition: testing gives 't' and live gives 'l'.
    for (const auto& request : api.requests())
        steps += request.method == "GET" ? '?' : request.target.at(request.target.find('=') + 1);
    return steps;
}

TEST(GoLiveWhenHealthy, TakesTheBroadcastOnFromWhereverItIs) {
    // A broadcast that is live or only created is left alone after one read. One in testing goes
    // live whatever its stream reports, while a ready one waits for an active stream and then
    // makes both transitions without another read.
    const struct {
        std::vector<Reply> script;
        std::string steps;
        std::string error;
    } cases[]{
        {{status("live", "inactive")}, "?", "none"},
        {{status("created", "active")}, "?", "none"},
        {{status("testing", "inactive")}, "?l", "none"},
        {{status("ready", "inactive"), status("ready", "active")}, "??tl", "none"},
        {{status("ready", "active"), refused}, "?t", "YouTube transition to testing failed (HTTP 403): quota"},
        {{refused}, "?", "YouTube poll failed (HTTP 403): quota"},
        {{ok(R"({"items": []})")}, "?", "Broadcast b1 not found"},
        {{status("ready", "inactive")},
         std::string(12, '?'),
         "Stream did not become healthy after 60 seconds. YouTube may not be receiving stream data."},
    };
    for (const auto& [script, steps, error] : cases) {
        const HttpServer api{script};
        auto client = client_of(api);
        // With the waits cut to 1 ms, polling still ends after 12 reads, so the limit is a count
        // of reads and the 60 seconds in the error are not measured.
        const auto outcome = run(go_live_when_healthy(client, "b1", {1ms, 1ms}));
        EXPECT_EQ(outcome ? "none" : outcome.error(), error);
        EXPECT_EQ(steps_seen(api), steps);
    }
}

}  // namespace
}  // namespace mavlix::youtube
