/*
 * Passes stored JSON to camera_device_entry and checks how loosely written fields are read: the
 * port first, then address, user and password.
 */
#include "core/camera/mapping_ports.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(CameraDeviceEntry, FallsBackToTheUsualOnvifPort) {
    // Signs and spaces around a number are accepted; 70,000 is beyond the 16 bits of a port and
    // falls back to 80.
    const std::pair<Json, int> cases[]{{8080, 8080}, {"+554", 554}, {" 554 ", 554}, {"-1", 80},
                                       {"", 80},     {70'000, 80},  {nullptr, 80}};
    for (const auto& [stored, port] : cases)
        EXPECT_EQ(camera_device_entry({{"deviceName", "cam"}, {"devicePort", stored}})->onvif_port, port) << stored;
}

TEST(CameraDeviceEntry, TrimsTheAddressAndUserButNotThePassword) {
    const auto camera =
        camera_device_entry({{"deviceName", " 10.0.0.5 "}, {"deviceUsername", "\tadmin "}, {"devicePassword", " pw "}});
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->host, "10.0.0.5");
    EXPECT_EQ(camera->name, "10.0.0.5");
    EXPECT_EQ(camera->username, "admin");
    EXPECT_EQ(camera->password, " pw ");
    // An address of blanks is empty once trimmed, so there is no camera at all.
    EXPECT_FALSE(camera_device_entry({{"deviceName", "   "}}));
}

}  // namespace
}  // namespace mavlix::core
