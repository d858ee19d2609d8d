/*
 * Renders one camera at a time through snapshot_json and compares its entry as exact JSON text, so
 * the key names, the null and the state word are pinned together.
 */
#include "core/dashboard/health.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(HealthSnapshot, NamesEachCamerasState) {
    // Where the fourth field is empty the camera is offline and its entry shows the device port
    // (80, or null without one); where it holds a value the entry shows the stream's port, 9001.
    const std::pair<StreamSummary, std::string_view> cases[]{
        {{.port = 9001}, R"({"hostname":"unknown","port":null,"state":"offline"})"},
        {{9001, "cam", 80, std::nullopt, true}, R"({"hostname":"cam","port":80,"state":"offline"})"},
        {{9001, "cam", 80, false, false, 3}, R"({"hostname":"cam","port":9001,"state":"initializing"})"},
        {{9001, "cam", 80, true}, R"({"hostname":"cam","port":9001,"state":"streaming"})"},
        {{9001, "cam", 80, true, false, 3}, R"({"hostname":"cam","port":9001,"state":"degraded"})"},
        {{9001, "cam", 80, true, true, 3}, R"({"hostname":"cam","port":9001,"state":"reconnecting"})"},
    };
    for (const auto& [stream, entry] : cases) {
        const HealthRecord health{.heartbeat = HeartbeatState{{}}, .cameras = {stream}};
        EXPECT_EQ(json_text(snapshot_json(health, {})["cameras"][0]), entry);
    }
}

}  // namespace
}  // namespace mavlix::core
