#include "backend/api_client.h"

#include "support/http_server.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::backend {
namespace {

using test::run;

std::string text_of(const Result<Json>& outcome) { return outcome ? json_text(*outcome) : outcome.error(); }

TEST(ApiClient, UnwrapsTheResultOrWordsTheFailure) {
    const struct {
        test::Reply reply;
        const char* outcome;
    } cases[]{
        {{201, R"({"result":{"a":1},"b":2})"}, R"({"a":1})"},
        {{200, R"({"results":[1]})"}, R"({"results":[1]})"},
        {{200, "<html>"}, "null"},
        {{400, R"({"error":"e","details":"d\nforged","message":7})"}, R"(Save: d\nforged (HTTP 400))"},
        {{409, R"("taken")"}, "Save: taken (HTTP 409)"},
        {{502, "<html>"}, "Save:  (HTTP 502)"},
    };
    for (const auto& [reply, outcome] : cases) {
        const test::HttpServer server{reply};
        const ApiClient api{server.url("/api//"), "secret"};
        EXPECT_EQ(text_of(run(api.send_json("PUT", "/courts/1", "Save", Json{{"name", "A"}}))), outcome);

        const auto seen = server.requests().at(0);
        EXPECT_EQ(seen.method + " " + seen.target + " " + seen.body, R"(PUT /api/courts/1 {"name":"A"})");
        EXPECT_EQ(seen.header("mav-lix-api-key"), "secret");
    }
}

TEST(ApiClient, TellsWhatIsNotThereFromAFailure) {
    const test::HttpServer server{[](const test::SeenRequest& request) {
        return test::Reply{std::stoi(request.target.substr(1)), R"({"results":[1]})"};
    }};
    const ApiClient api{server.url(), "secret"};

    EXPECT_EQ(text_of(run(api.get_result("/200"))), "[1]");
    EXPECT_EQ(text_of(run(api.get_result("/404"))), "GET /404:  (HTTP 404)");
    EXPECT_EQ(text_of(run(api.find_result("/404"))), "null");
    EXPECT_FALSE(run(api.find_result("/500")));

    EXPECT_EQ(run(api.get_bytes("/200")).value(), R"({"results":[1]})");
    EXPECT_EQ(run(api.get_bytes("/404")).value(), std::nullopt);
    EXPECT_EQ(run(api.get_bytes("/500")).error(), "GET /500 (HTTP 500)");
}

TEST(ApiClient, ALookUpTakesAnEmptyBodyForNullButNotAPage) {
    const struct {
        const char* body;
        const char* outcome;
    } cases[]{{"", "null"}, {"null", "null"}, {"<html>", "GET /club: the answer is not JSON (HTTP 200)"}};
    for (const auto& [body, outcome] : cases) {
        const test::HttpServer server{test::Reply{200, body}};
        EXPECT_EQ(text_of(run(ApiClient{server.url(), "secret"}.find_result("/club"))), outcome);
    }
}

}  // namespace
}  // namespace mavlix::backend
