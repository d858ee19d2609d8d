/*
 * Checks how a camera's reported RTSP addresses become the ones that are opened. stream_urls
 * checks the main and sub addresses, puts the configured host and login into them, and picks a
 * preview with an ordered list of fallbacks. An unusable main address fails the whole call, while
 * an unusable sub address is only dropped and flagged. Expected addresses are compared as whole
 * strings, so ports, paths and escaping are covered too.
 */
#include "core/camera/stream_urls.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

const StreamCamera camera{.host = "h", .username = "u", .password = "p"};

TEST(StreamUrls, ThePreviewFollowsAChannelConventionOrElseTheSubStream) {
    const struct {
        const char* main;
        std::optional<std::string> sub;
        const char* preview;
    } cases[]{
        {"rtsp://h/Streaming/Channels/101", "rtsp://h/sub", "rtsp://u:p@h/Streaming/Channels/102"},
        {"rtsps://h/channels/101/channels/101", {}, "rtsps://u:p@h/channels/102/channels/101"},
        {"rtsp://h/live?channel=1", {}, "rtsp://u:p@h/live?channel=2"},
        {"RTSP://h/live?channel=1", {}, "rtsp://u:p@h/live?channel=2"},
        {"rtsp://h/cam/realmonitor?channel=1&subtype=0", {}, "rtsp://u:p@h/cam/realmonitor?channel=1&subtype=1"},
        {"rtsp://h/cam/realmonitor?channel=1", "rtsp://h/sub", "rtsp://u:p@h/sub"},
        {"rtsp://old:l@gin@h:554/a@b", {}, "rtsp://u:p@h:554/a@b"},
    };
    for (const auto& [main, sub, preview] : cases) EXPECT_EQ(stream_urls(main, sub, camera).value().preview, preview);
}

TEST(StreamUrls, TheRtspPortIsTheOneThatTheAddressNames) {
    // Colons inside an IPv6 bracket or in the path are not port separators, and an http address
    // gives no port even when it names one.
    const std::pair<const char*, std::optional<std::uint16_t>> cases[]{
        {"rtsp://u:p@h:8554/a", 8554}, {"rtsp://[::1]:554/a", 554}, {"rtsp://h/a:90", {}}, {"http://h:80/", {}}};
    for (const auto& [url, port] : cases) EXPECT_EQ(rtsp_port(url), port) << url;
}

TEST(StreamUrls, ThePreviewFallsBackOnTheSubStreamThenTheMainOneEachOnlyWhenItDiffers) {
    using enum PreviewSource;
    // The preview of the first four cases is channel=2. A sub-stream equal to it would only repeat
    // the failed attempt, and one equal to the main address is listed once, as Main. Where the
    // preview already is the sub-stream, only Main is left; where it is the main address, nothing
    // is.
    const struct {
        const char* main;
        std::optional<std::string> sub;
        std::vector<PreviewAddress> fallbacks;
    } cases[]{
        {"rtsp://h/live?channel=1",
         "rtsp://h/sub",
         {{"rtsp://u:p@h/sub", SubProfile}, {"rtsp://u:p@h/live?channel=1", Main}}},
        {"rtsp://h/live?channel=1", "rtsp://h/live?channel=2", {{"rtsp://u:p@h/live?channel=1", Main}}},
        {"rtsp://h/live?channel=1", "rtsp://h/live?channel=1", {{"rtsp://u:p@h/live?channel=1", Main}}},
        {"rtsp://h/live?channel=1", "http://h/sub", {{"rtsp://u:p@h/live?channel=1", Main}}},
        {"rtsp://h/main", "rtsp://h/sub", {{"rtsp://u:p@h/main", Main}}},
        {"rtsp://h/main", {}, {}},
    };
    for (const auto& [main, sub, fallbacks] : cases)
        EXPECT_EQ(stream_urls(main, sub, camera).value().fallbacks, fallbacks) << main << " " << sub.value_or("");
}

TEST(StreamUrls, TheLoginIsEscapedAndNeverTakenForAChannel) {
    // The password holds channel=1 on purpose: if the convention were looked for in the login, the
    // preview would differ from the main address. The é is escaped as its two UTF-8 bytes, C3 and
    // A9.
    const auto urls =
        stream_urls("rtsp://h/main", {}, {.host = "h", .username = "a b", .password = "channel=1@:/#%é"}).value();
    EXPECT_EQ(urls.main, "rtsp://a%20b:channel=1%40%3A%2F%23%25%C3%A9@h/main");
    EXPECT_EQ(urls.preview, urls.main);
}

TEST(StreamUrls, AnythingButAPlainRtspAddressIsRefusedAndABadSubStreamLeftOut) {
    // The same bad strings serve as main and as sub address. Port 99999 is among them because it
    // does not fit in 16 bits.
    for (const std::string bad :
         {"", "/etc/passwd", "http://h/", "concat:rtsp://h/", "rtsp://h/a b", "rtsp://h/\r\n", "rtsp://h:99999/sub"}) {
        EXPECT_FALSE(stream_urls(bad, {}, camera)) << bad;
        for (const auto* main : {"rtsp://h/main", "rtsp://h/live?channel=1"}) {
            const auto urls = stream_urls(main, bad, camera);
            ASSERT_TRUE(urls) << main << " " << bad;
            EXPECT_TRUE(urls->sub_dropped) << bad;
            EXPECT_NE(urls->preview_source, PreviewSource::SubProfile) << bad;
            EXPECT_EQ(urls->fallbacks.size(), urls->preview == urls->main ? 0U : 1U) << bad;
        }
    }
    EXPECT_FALSE(stream_urls("rtsp://h/main", "rtsp://h/sub", camera)->sub_dropped);
}

TEST(StreamUrls, TheLoginGoesOnlyToTheConfiguredHostWithTheCamerasPortAndPath) {
    const struct {
        const char* host;
        const char* main;
        const char* url;
        std::optional<std::string> named_host;
    } cases[]{
        {"h", "rtsp://H:8554/live", "rtsp://u:p@h:8554/live", {}},
        {"h", "rtsp://elsewhere.example:8554/live?x=1", "rtsp://u:p@h:8554/live?x=1", "elsewhere.example"},
        {"h", "rtsp://them:pw@10.0.0.9/a@b", "rtsp://u:p@h/a@b", "10.0.0.9"},
        {"h", "rtsp://h@10.0.0.9", "rtsp://u:p@h", "10.0.0.9"},
        {" fe80::1 ", "rtsp://[fe80::2]:554/", "rtsp://u:p@[fe80::1]:554/", "[fe80::2]"},
        {"[fe80::1]", "rtsp://[FE80::1]/", "rtsp://u:p@[fe80::1]/", {}},
    };
    for (const auto& [host, main, url, named_host] : cases) {
        const auto urls = stream_urls(main, {}, {.host = host, .username = "u", .password = "p"}).value();
        EXPECT_EQ(urls.main, url) << main;
        EXPECT_EQ(urls.named_host, named_host) << main;
    }
    // A sub-stream that names another host is moved to the configured one as well, and that host
    // is reported although the main address named the right one.
    EXPECT_EQ(stream_urls("rtsp://h/main", "rtsp://other/sub", camera).value().preview, "rtsp://u:p@h/sub");
    EXPECT_EQ(stream_urls("rtsp://h/main", "rtsp://other/sub", camera).value().named_host, "other");
    for (const auto* bad : {"rtsp://h:port/", "rtsp://h:99999/", "rtsp://[::1/", "rtsp://[::1]x/", "rtsp://:554/"})
        EXPECT_FALSE(stream_urls(bad, {}, camera)) << bad;
    // A slash would end the host part early and push the rest into the path, so such a configured
    // host is refused.
    EXPECT_FALSE(stream_urls("rtsp://h/main", {}, {.host = "h/evil", .username = "u", .password = "p"}));
}

}  // namespace
}  // namespace mavlix::core
