#include "core/camera/stream_urls.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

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
    for (const auto& [main, sub, preview] : cases) EXPECT_EQ(stream_urls(main, sub, "u", "p").value().preview, preview);
}

TEST(StreamUrls, TheLoginIsEscapedAndNeverTakenForAChannel) {
    const auto urls = stream_urls("rtsp://h/main", {}, "a b", "channel=1@:/#%é").value();
    EXPECT_EQ(urls.main, "rtsp://a%20b:channel=1%40%3A%2F%23%25%C3%A9@h/main");
    EXPECT_EQ(urls.preview, urls.main);
}

TEST(StreamUrls, AnythingButAPlainRtspAddressIsRefused) {
    for (const std::string bad :
         {"", "/etc/passwd", "http://h/", "concat:rtsp://h/", "rtsp://h/a b", "rtsp://h/\r\n"}) {
        EXPECT_FALSE(stream_urls(bad, {}, "u", "p")) << bad;
        EXPECT_FALSE(stream_urls("rtsp://h/main", bad, "u", "p")) << bad;
    }
}

}  // namespace
}  // namespace mavlix::core
