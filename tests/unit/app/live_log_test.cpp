#include "app/live/live_log.h"

#include "support/captured_log.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

TEST(LiveLog, HidesSecretsInAddressesAndOutsideThem) {
    const test::CapturedLog captured;
    const auto log = hiding(hiding(live_log(captured.logger(), 9001), "k3y", "[KEY]"), "", "[NOTHING]");
    log.info("rtmp://ingest/live2/k3y: Broken pipe");
    log.info("Server error: k3y is in use\nforged");
    log.info("Input #3, from 'https://api/overlay.stream?token=t0ken':");

    const std::vector<std::string> expected{
        "[LiveStream 9001] rtmp://ingest/[REDACTED_INGEST_PATH] Broken pipe",
        "[LiveStream 9001] Server error: [KEY] is in use\\nforged",
        "[LiveStream 9001] Input #3, from 'https://api/overlay.stream?token=[REDACTED]':"};
    EXPECT_EQ(captured.lines(), expected);
}

}  // namespace
}  // namespace mavlix::app
