/*
 * Sends real requests to a local server and checks what ApiClient makes of the answers: the
 * unwrapped record, null, or a one-line error. The calls differ in what they accept. send_json()
 * takes a success without JSON for null, find_result() does so only for an empty body, and only
 * the look-ups find_result() and get_bytes() take a 404 for "not there". Each kind of call also
 * has its own limit on the size of an answer.
 */
#include "backend/api_client.h"

#include "base/text.h"
#include "support/http_server.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

#include <functional>

namespace mavlix::backend {
namespace {

using test::run;

// Makes success and failure comparable as one string: the JSON text or the error.
std::string text_of(const Result<Json>& outcome) { return outcome ? json_text(*outcome) : outcome.error(); }

TEST(ApiClient, UnwrapsTheResultOrWordsTheFailure) {
    const std::string longest_kept(longest_peer_text, 'm');
    // An overlong message is cut and marked with an ellipsis. In the 400 row `message` is no text,
    // so `details` is used, before `error`, and its line break is written as a backslash and an n,
    // which keeps the error on one line. An answer without any usable text leaves the place before
    // the status empty.
    const struct {
        test::Reply reply;
        std::string outcome;
    } cases[]{
        {{500, json_text(Json{{"message", longest_kept + std::string(50'000, 'm')}})},
         "Save: " + longest_kept + "\u2026 (HTTP 500)"},
        {{201, R"({"result":{"a":1},"b":2})"}, R"({"a":1})"},
        {{200, R"({"results":[1]})"}, R"({"results":[1]})"},
        {{200, "<html>"}, "null"},
        {{400, R"({"error":"e","details":"d\nforged","message":7})"}, R"(Save: d\nforged (HTTP 400))"},
        {{409, R"("taken")"}, "Save: taken (HTTP 409)"},
        {{502, "<html>"}, "Save:  (HTTP 502)"},
    };
    for (const auto& [reply, outcome] : cases) {
        const test::HttpServer server{reply};
        // The slashes at the end of the base address must not double the one that starts the path.
        const ApiClient api{server.url("/api//"), "secret"};
        EXPECT_EQ(text_of(run(api.send_json("PUT", "/courts/1", "Save", Json{{"name", "A"}}))), outcome);

        const auto seen = server.requests().at(0);
        EXPECT_EQ(seen.method + " " + seen.target + " " + seen.body, R"(PUT /api/courts/1 {"name":"A"})");
        EXPECT_EQ(seen.header("mav-lix-api-key"), "secret");
    }
}

TEST(ApiClient, TellsWhatIsNotThereFromAFailure) {
    // The path names the status to answer with, so each call below picks its own outcome.
    const test::HttpServer server{[](const test::SeenRequest& request) {
        return test::Reply{std::stoi(request.target.substr(1)), R"({"results":[1]})"};
    }};
    const ApiClient api{server.url(), "secret"};

    EXPECT_EQ(text_of(run(api.get_result("/200", AnswerSize::Record))), "[1]");
    EXPECT_EQ(text_of(run(api.get_result("/404", AnswerSize::Record))), "GET /404:  (HTTP 404)");
    // The same 404 that fails get_result() is here a success with null. A 500 stays a failure, so
    // a server in trouble is not mistaken for a missing record.
    EXPECT_EQ(text_of(run(api.find_result("/404", AnswerSize::Record))), "null");
    EXPECT_FALSE(run(api.find_result("/500", AnswerSize::Record)));

    EXPECT_EQ(run(api.get_bytes("/200")).value(), R"({"results":[1]})");
    // For bytes, "not there" is an empty optional inside a successful result.
    EXPECT_EQ(run(api.get_bytes("/404")).value(), std::nullopt);
    EXPECT_EQ(run(api.get_bytes("/500")).error(), "GET /500 (HTTP 500)");
}

TEST(ApiClient, RefusesAnAnswerLargerThanItsCallMayGet) {
    // The target is the length of the answer: a JSON text.
    const test::HttpServer server{[](const test::SeenRequest& request) {
        const auto length = std::stoull(request.target.substr(request.target.rfind('/') + 1));
        // The two quotes count towards the length, so it must be at least 2.
        return test::Reply{200, '"' + std::string(length - 2, 'x') + '"'};
    }};
    const ApiClient api{server.url(), "secret"};
    // Each call's error text, or none.
    const auto error_of = [](const auto& outcome) { return outcome ? std::string{} : outcome.error(); };
    const struct {
        AnswerSize size;
        std::function<std::string(const std::string& path)> ask;
    } cases[]{
        {AnswerSize::Outcome, [&](const auto& path) { return error_of(run(api.send_json("POST", path, "Save", {}))); }},
        {AnswerSize::Record, [&](const auto& path) { return error_of(run(api.get_result(path, AnswerSize::Record))); }},
        {AnswerSize::List, [&](const auto& path) { return error_of(run(api.find_result(path, AnswerSize::List))); }},
        {AnswerSize::Picture, [&](const auto& path) { return error_of(run(api.get_bytes(path))); }},
    };
    for (const auto& [size, ask] : cases) {
        // The enumerator's value is the limit in bytes. An answer of exactly that size passes, and
        // one byte more is refused.
        const auto limit = std::to_underlying(size);
        EXPECT_EQ(ask(fmt::format("/{}", limit)), "") << limit;
        EXPECT_THAT(ask(fmt::format("/{}", limit + 1)), testing::HasSubstr(fmt::format("larger than {} bytes", limit)));
    }
}

// An empty body means there is no record. A page of HTML with status 200 did not come from the
// API, and taking it for null would report a record as missing.
TEST(ApiClient, ALookUpTakesAnEmptyBodyForNullButNotAPage) {
    const struct {
        const char* body;
        const char* outcome;
    } cases[]{{"", "null"}, {"null", "null"}, {"<html>", "GET /club: the answer is not JSON (HTTP 200)"}};
    for (const auto& [body, outcome] : cases) {
        const test::HttpServer server{test::Reply{200, body}};
        EXPECT_EQ(text_of(run(ApiClient{server.url(), "secret"}.find_result("/club", AnswerSize::Record))), outcome);
    }
}

}  // namespace
}  // namespace mavlix::backend
