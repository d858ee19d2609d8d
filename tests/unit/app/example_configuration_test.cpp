#include "app/update/update_feed.h"
#include "backend/api_client.h"
#include "backend/identity.h"
#include "backend/places.h"
#include "core/station_config.h"
#include "core/update/release.h"
#include "youtube/client.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

constexpr unsigned char example_bytes[]{
#include "station_example_json.inc"
};

core::StationConfig example() {
    const std::string_view text{reinterpret_cast<const char*>(example_bytes), sizeof example_bytes};
    return core::parse_station_config(text).value();
}

// The first request of each client, built from the example as it is shipped, at the address that its service
// documents. The backend and its feed are ours, and stand under the example's own host.
TEST(ExampleConfiguration, LeadsEachClientToTheAddressThatItsServiceDocuments) {
    const auto config = example();
    const youtube::YouTubeClient youtube{
        {"id", "secret", "refresh", ""}, config.youtube_api_url, config.youtube_token_url};
    const struct {
        std::string_view client;
        std::string url;
        std::string_view documented;
    } cases[]{
        {"backend",
         backend::ApiClient{config.backend_url, "key"}
             .request("GET", "/users/email/ann", backend::AnswerSize::Record)
             .url,
         "https://backend.example/api/users/email/ann"},
        {"identity", backend::IdentityClient{config.identity_url, "key"}.request_for("signInWithPassword", {}).url,
         "https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key"},
        {"places", backend::PlacesClient{config.places_url, "key"}.search_request("Calle", "session").url,
         "https://places.googleapis.com/v1/places:autocomplete"},
        {"youtube", youtube.request("POST", "/liveBroadcasts?part=snippet", "token").url,
         "https://www.googleapis.com/youtube/v3/liveBroadcasts?part=snippet"},
        {"token", youtube.token_request().url, "https://oauth2.googleapis.com/token"},
        {"update feed",
         update_check_request(core::expand_feed_url(config.update_feed, "windows", "x86_64", "3.0.8"), {}).url,
         "https://backend.example/updates/desktop/windows-x86_64.json"},
    };
    for (const auto& [client, url, documented] : cases) EXPECT_EQ(url, documented) << client;
}

}  // namespace
}  // namespace mavlix::app
