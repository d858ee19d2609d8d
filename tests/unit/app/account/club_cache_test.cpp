/*
 * Runs a sponsor refresh against a local HTTP server that notes, as each image is requested, which
 * sponsor list the settings hold. The order of the steps inside the refresh thus shows from
 * outside, without hooks in the code under test.
 */
#include "app/account/club_cache.h"

#include "host/files.h"
#include "support/captured_log.h"
#include "support/http_server.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

// The list is what points the window and the overlays at the pictures, so it must not come before them.
TEST(SponsorRefresh, StoresTheListOnlyOnceItsImagesAreCached) {
    const test::ScratchDir dir;
    const test::CapturedLog log;
    auto settings = store::SettingsStore::open(dir / "config.json", "", log.logger());
    std::vector<std::string> listed_at_each_image;
    const test::HttpServer server{[&](const test::SeenRequest& request) {
        // Only this target answers with the list; a request for anything else counts as one for an
        // image.
        if (request.target == "/sponsors/club/c1") return test::Reply{200, R"({"result":[{"_id":"s1"},{"_id":"s2"}]})"};
        listed_at_each_image.push_back(json_text(settings.get(store::keys::sponsors_list)));
        return test::Reply{200, "picture"};
    }};
    const backend::ApiClient api{server.url(), "key"};

    test::run(refresh_sponsors({api, settings, log.logger()}, "c1"));

    // One entry for each of the two sponsors, both "null": the list was still unset when the
    // second image was asked for.
    EXPECT_EQ(listed_at_each_image, (std::vector<std::string>{"null", "null"}));
    EXPECT_EQ(json_text(settings.get(store::keys::sponsors_list)), R"([{"_id":"s1"},{"_id":"s2"}])");
    EXPECT_EQ(host::read_file(dir / "sponsors" / "s2.png").value(), "picture");
}

}  // namespace
}  // namespace mavlix::app
