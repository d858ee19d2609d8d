#include "base/redact.h"

#include <gtest/gtest.h>

namespace mavlix::redact {
namespace {

TEST(Redact, HidesEverySecretAndKeepsTheRest) {
    const struct {
        std::string_view line, redacted;
    } cases[]{
        {"rtsp://admin:pw@cam:554/a?b=1", "rtsp://admin:****@cam:554/a?b=1"},
        {"'RTSPS://admin:p@s:s\xFF@cam/x@y'", "'RTSPS://admin:****@cam/x@y'"},
        {"rtsp://se@cret@cam:554/a", "rtsp://[REDACTED]:****@cam:554/a"},
        {"rtsp://a@b rtsp://c@d rtsp://:e@f", "rtsp://[REDACTED]:****@b rtsp://[REDACTED]:****@d rtsp://:****@f"},
        {"rtsp://me@club:pw@cam", "rtsp://me@club:****@cam"},
        {"rtsp://cam:554/user@home", "rtsp://cam:554/user@home"},
        {"to rtmps://in:443/live2/key?x=1 failed", "to rtmps://in:443/[REDACTED_INGEST_PATH] failed"},
        {"rtmp://in a/b", "rtmp://in a/b"},
        {"HTTPS://WWW.youtube.com/watch?v=a-B_9&t=1", "https://www.youtube.com/watch?v=[REDACTED_VIDEO_ID]&t=1"},
        {"https://x/o.png?v=2&token=abc.def&w=3", "https://x/o.png?v=2&token=[REDACTED]&w=3"},
        {"from 'https://x/o.stream?token=a'b(c)':", "from 'https://x/o.stream?token=[REDACTED]':"},
    };
    for (const auto& [line, redacted] : cases) {
        EXPECT_EQ(redact_line(line), redacted);
        EXPECT_EQ(redact_line(redacted), redacted);
    }
}

}  // namespace
}  // namespace mavlix::redact
