/*
 * Signs in against two local servers, one for our backend, which hands out the API key, and one
 * for the identity service, whose reply varies by row. connect() must succeed before sign_in() can
 * be called on its client. Each row ends as one string, either the account or the words shown to
 * the user.
 */
#include "backend/identity.h"

#include "support/http_server.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::backend {
namespace {

// The account's id is required: without it even a 200 counts as an unreachable server. A missing
// address is replaced by the one that was typed.
TEST(IdentityClient, TakesOnlyAnAnswerThatNamesTheAccount) {
    const std::string unreachable = "Could not reach the server. Check your internet connection and try again.";
    const struct {
        test::Reply reply;
        std::string outcome;
    } cases[]{
        {{200, R"({"email":"a@b.example","localId":"uid-1"})"}, "a@b.example uid-1"},
        {{200, R"({"localId":"uid-1"})"}, "typed@b.example uid-1"},
        {{200, "<html>maintenance</html>"}, unreachable},
        {{200, R"({"email":"a@b.example"})"}, unreachable},
        {{400, R"({"error":{"message":"INVALID_LOGIN_CREDENTIALS"}})"},
         "Email or password is incorrect. Check them and try again."},
        {{400, R"({"error":{"message":"USER_DISABLED"}})"},
         "This account has been disabled. Please contact MAV-LIX support."},
    };
    for (const auto& [reply, outcome] : cases) {
        const test::HttpServer backend{{200, R"({"result":{"apiKey":"k"}})"}};
        const test::HttpServer identity{reply};
        const ApiClient api{backend.url(), "secret"};
        const auto said = test::run([&]() -> Task<std::string> {
            const auto client = co_await IdentityClient::connect(api, identity.url(), true);
            // A failed connect() would show up in the comparison below as its error text.
            if (!client) co_return client.error();
            const auto signed_in = co_await client->sign_in("typed@b.example", "password");
            co_return signed_in ? signed_in->email + " " + signed_in->local_id : signed_in.error();
        }());
        EXPECT_EQ(said, outcome) << reply.body;
    }
}

}  // namespace
}  // namespace mavlix::backend
