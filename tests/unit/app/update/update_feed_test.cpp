/*
 * Drives a download that breaks off and is then taken up again, against a local server that gives
 * its prepared replies in order. The first reply stops after three bytes; the second answers the
 * request for the rest, rightly or wrongly. Where it does not fit, a third reply supplies the
 * whole package within the same call. File, requests and log are then compared for each row.
 */
#include "app/update/update_feed.h"

#include "base/encoding.h"
#include "host/files.h"
#include "support/captured_log.h"
#include "support/http_server.h"
#include "support/minisign_keys.h"
#include "support/scratch_dir.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

using test::Reply;

Reply range(std::string content_range, std::string body) {
    return {.status = 206, .body = std::move(body), .headers = {{"Content-Range", std::move(content_range)}}};
}

// However the server answers the resumption, the second call must end with the file "package" and
// never with a wrongly joined one.
TEST(UpdateDownload, ResumesOnlyWhereTheRangeFitsAndOtherwiseBeginsAgainAtOnce) {
    const auto signature = core::MinisignSignature::read(base64_encode(test::minisign_prehashed),
                                                         base64_encode(test::minisign_public_key));
    ASSERT_TRUE(signature);
    struct Case {
        Reply resumed;
        std::size_t requests;  ///< of the start that resumes
        std::vector<std::string> logged;
    };
    // The log line for a range that was refused; `sent` is what the server said about it.
    const auto whole = [](std::string_view sent) {
        return std::vector<std::string>{fmt::format(
            "[Updater] Asked for 3.0.9 from byte 3, the server sent a range that does not follow ({}); downloading it "
            "whole",
            sent)};
    };
    // The kept part has 3 bytes, so only a range that starts at byte 3 can follow it: "pac" and
    // the 4 bytes of "kage" make the 7 announced.
    const Case cases[] = {
        {range("bytes 3-6/7", "kage"), 1, {"[Updater] Resumed the download of 3.0.9 after 3 bytes"}},
        {range("bytes 1-6/7", "ackage"), 2, whole(R"(Content-Range "bytes 1-6/7")")},  // "ackage" after "pac"
        {{.status = 206, .body = "kage"}, 2, whole("no Content-Range")},
        {{.body = "package"}, 1, {}},  // the whole, from a server that ignores ranges
    };
    for (int row = 0; const auto& [resumed, requests, logged] : cases) {
        SCOPED_TRACE(row++);
        const test::CapturedLog log;
        const test::ScratchDir folder;
        const test::HttpServer server{Reply{.body = "package", .fault = Reply::Fault::Truncate}, resumed,
                                      Reply{.body = "package"}};
        const core::Release release{.version = "3.0.9", .url = server.url("/package"), .signature = "s"};
        // Both calls use the same folder, which is how the second finds the part that the first
        // left behind.
        const auto download = [&] {
            return test::run(download_update(release, *signature, folder.path(), [](auto) {}, log.logger()));
        };

        ASSERT_TRUE(std::holds_alternative<DownloadFailure>(download()));  // cut off after "pac", which is kept
        const auto resumed_download = download();
        const auto* package = std::get_if<Package>(&resumed_download);
        ASSERT_TRUE(package);
        EXPECT_EQ(host::read_file(package->file).value_or(""), "package");

        const auto seen = server.requests();
        // The broken first download accounts for the 1.
        ASSERT_EQ(seen.size(), 1 + requests);
        EXPECT_EQ(seen[1].header("Range"), "bytes=3-");
        // With one request the last is the resumption itself. With two it is the fresh start,
        // which must not carry a Range header, or the server could again send only a part.
        EXPECT_EQ(seen.back().header("Range"), requests == 1 ? "bytes=3-" : "");
        // The log covers both calls, so this also shows that the broken download adds no line
        // here.
        EXPECT_EQ(log.lines(), logged);
    }
}

}  // namespace
}  // namespace mavlix::app
