/*
 * Sends requests to local servers that give prepared replies, and checks the response, the kind of
 * error and what each server saw. A list of replies is used up in order, one for each request, so
 * a test with redirects or a login challenge depends on how many requests the client makes. Any
 * HTTP status counts as a response; an error means that the exchange itself did not succeed.
 */
#include "net/http_client.h"

#include "base/crypto.h"
#include "host/files.h"
#include "support/http_server.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::net {
namespace {

using test::HttpServer;
using test::Reply;
using test::run;
using ::testing::HasSubstr;
using ::testing::Not;
using enum HttpError::Kind;
using enum Reply::Fault;

Reply redirect_to(std::string url) { return {.status = 302, .headers = {{"Location", std::move(url)}}}; }

TEST(HttpClient, SendsWhatItIsGivenAndReturnsAnyStatus) {
    // The single reply also answers the second request below, whose 429 is again a response and
    // not an error.
    const HttpServer server{Reply{.status = 429, .body = "slow down", .headers = {{"Retry-After", " 7 "}}}};
    const auto response = run(fetch({.method = "PATCH",
                                     .url = server.url("/a?b=c"),
                                     .headers = {{"X-Key", "k"}},
                                     .body = form_body({{"a b", "1&2"}, {"c", ""}})}));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 429);
    EXPECT_EQ(response->body, "slow down");
    EXPECT_EQ(response->header("retry-after"), "7");
    // A POST without a body must still state a length of 0, and must not claim a content type.
    ASSERT_TRUE(run(fetch({.method = "POST", .url = server.url()})));

    const auto seen = server.requests();
    EXPECT_EQ(seen.at(0).method + seen[0].target + seen[0].header("X-Key"), "PATCH/a?b=ck");
    // A space becomes %20 and not a plus sign, the & inside a value is escaped so that it does not
    // start a new field, and an empty value keeps its equals sign.
    EXPECT_EQ(seen[0].body, "a%20b=1%262&c=");
    EXPECT_EQ(seen.at(1).header("Content-Length"), "0");
    EXPECT_EQ(seen[1].header("Content-Type"), "");
}

TEST(HttpClient, StreamsFilesAndEscapesTheirNames) {
    const test::ScratchDir dir;
    const auto video = random_bytes(3 << 20);
    ASSERT_TRUE(host::write_file(dir / "clip", video));
    const HttpServer server{Reply{}};
    // The quote and the line break in the file's name would end the `filename` value or begin a
    // header line if they were sent as they are; they are expected as %22, %0D and %0A.
    const MultipartBody form{{"court", std::string{"7"}}, {"video", dir / "clip", "a\"\r\nb.mp4", "video/mp4"}};
    ASSERT_TRUE(run(fetch({.method = "POST", .url = server.url(), .body = form})));

    const auto body = server.requests().at(0).body;
    EXPECT_TRUE(body.contains("name=\"court\"\r\n\r\n7\r\n"));
    EXPECT_TRUE(body.contains("filename=\"a%22%0D%0Ab.mp4\"\r\nContent-Type: video/mp4\r\n\r\n" + video + "\r\n--"));
}

TEST(HttpClient, TellsFailuresApartAndQuotesNoSecret) {
    // A row fails by time limit, during the exchange, while connecting, or in the request itself.
    // An address or redirect to a file must not be opened. The size row sends 5 bytes against a
    // limit of 4, and "/again" leads to a server that redirects each time, so following it has to
    // stop somewhere.
    const struct {
        Reply reply;
        HttpRequest request;
        HttpError::Kind kind;
    } cases[]{
        {{.fault = Hang}, {.limits = {.total = 50ms}}, Timeout},
        {{.fault = Hang}, {.limits = {.total = std::nullopt, .stall = 50ms}}, Timeout},
        {{.body = std::string(1000, ' '), .fault = Drip}, {.limits = {.stall = 1s, .answer = 100ms}}, Timeout},
        {{.fault = Drop}, {}, Exchange},
        {{.body = "half", .fault = Truncate}, {}, Exchange},
        {{.body = "12345"}, {.limits = {.response_bytes = 4}}, Exchange},
        {redirect_to("/again"), {.follow_redirects = true}, Exchange},
        {redirect_to("http://192.0.2.1/"), {.follow_redirects = true}, Exchange},
        {redirect_to("file:///etc/passwd"), {.follow_redirects = true}, Exchange},
        {{}, {.url = "http://127.0.0.1:1/"}, Connect},
        {{}, {.url = "file:///etc/passwd"}, Request},
        {{}, {.headers = {{"X-Key", "secret\r\nX-Forged: 1"}}}, Request},
        {{}, {.body = MultipartBody{{"video", std::filesystem::path{"missing"}}}}, Request},
        {{.body = "x"}, {.sink = [](auto, auto) -> Result<> { return fail("disk full"); }}, Request},
    };
    // The row is copied because the request's address is completed below; the table itself is
    // const.
    for (int row = 0; auto [reply, request, kind] : cases) {
        SCOPED_TRACE(row++);
        const HttpServer server{reply};
        // A row without an address goes to the row's own server. The key is added to each address,
        // so a message that quoted the address would be caught by the last check.
        request.url = (request.url.empty() ? server.url("/") : request.url) + "?key=secret";
        const auto response = run(fetch(request));
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, kind) << response.error().message;
        EXPECT_THAT(response.error().message, Not(HasSubstr("secret")));
    }
}

TEST(HttpClient, CancellingEndsAnExchangeThatHasNoLimit) {
    const HttpServer server{Reply{.fault = Hang}};
    // The request has no total limit and the server does not answer, so it is the outer timeout
    // that has to end it.
    EXPECT_FALSE(run(with_timeout(50ms, fetch({.url = server.url(), .limits = {.total = std::nullopt}}))));
}

TEST(HttpClient, RedirectsOnlyWhenAskedAndKeepsKeysAtHome) {
    const std::string installer(100'000, 'x');
    const HttpServer mirror{Reply{.body = installer}};
    auto away = redirect_to(mirror.url("/file"));
    // The redirect has a body of its own. It must not reach the sink, or `saved` would begin with
    // "moved".
    away.body = "moved";
    // The first fetch uses up the first reply. The second gets the other two: it is sent to
    // "/next" on the same server, and from there to the mirror.
    const HttpServer home{redirect_to("/unasked"), redirect_to("/next"), away};
    EXPECT_EQ(run(fetch({.url = home.url()})).value().status, 302);

    std::string saved;
    DownloadProgress last;
    const auto save = [&](std::string_view piece, DownloadProgress progress) {
        saved += piece;
        last = progress;
        return Result<>{};
    };
    const Fields headers{{"X-Key", "k"}, {"Authorization", "Bearer t"}, {"Cookie", "c=1"}, {"range", "bytes=0-"}};
    ASSERT_TRUE(run(fetch({.url = home.url(), .headers = headers, .follow_redirects = true, .sink = save})));
    // Compared inside EXPECT_TRUE, so a failure does not print 100,000 characters.
    EXPECT_TRUE(saved == installer);
    EXPECT_EQ(last.received, installer.size());
    EXPECT_EQ(last.total, installer.size());
    // Request 2 is the one that followed the redirect within the same server, where the key may
    // still be sent.
    EXPECT_EQ(home.requests().at(2).header("X-Key"), "k");
    // Who asks stays at home; what is asked goes along, or a resumed download would begin again at the mirror.
    const auto away_request = mirror.requests().at(0);
    for (const auto* name : {"X-Key", "Authorization", "Cookie"}) EXPECT_EQ(away_request.header(name), "") << name;
    EXPECT_EQ(away_request.header("Range"), "bytes=0-");
}

TEST(HttpClient, AnswersADigestChallengeButNeverABasicOne) {
    for (const std::string scheme : {"Digest", "Basic"}) {
        // With "Digest" the client has to ask again and gets the second reply. With "Basic" the
        // challenge itself is the result, although a login was given.
        const Reply challenge{401, "who?", {{"WWW-Authenticate", scheme + R"( realm="r", nonce="n", qop="auth")"}}};
        const HttpServer server{challenge, Reply{.body = "welcome"}};
        const auto response = run(fetch({.method = "PUT",
                                         .url = server.url(),
                                         .body = TextBody{"text/xml", "<a/>"},
                                         .digest_login = {{"u", "p"}}}));
        EXPECT_EQ(response.value().body, scheme == "Digest" ? "welcome" : "who?");
        // The body has to be complete in each request, also in the one repeated with the login.
        for (const auto& request : server.requests()) EXPECT_EQ(request.body, "<a/>");
    }
}

}  // namespace
}  // namespace mavlix::net
