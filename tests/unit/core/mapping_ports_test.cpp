#include "core/camera/mapping_ports.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(CameraDeviceEntry, FallsBackToTheUsualOnvifPort) {
    const std::pair<Json, int> cases[]{{8080, 8080}, {"+554", 554}, {"-1", 80}, {"", 80}, {70'000, 80}, {nullptr, 80}};
    for (const auto& [stored, port] : cases)
        EXPECT_EQ(camera_device_entry({{"deviceName", "cam"}, {"devicePort", stored}})->onvif_port, port) << stored;
}

}  // namespace
}  // namespace mavlix::core
