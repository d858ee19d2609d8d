/*
 * Checks how a stored or typed label is matched to one of the devices present, from the exact name
 * down to looser likenesses.
 */
#include "audio/labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace mavlix::audio::labels {
namespace {

TEST(Labels, FindTheDeviceThatWasMeant) {
    // The order matters: "Headset Mic Array" stands before "Headset Mic", so a search that took
    // the first likeness would miss the closer one.
    const std::vector<std::string> names{"Microphone (USB A)", "Microphone (USB B)", "Headset Mic Array (USB)",
                                         "Headset Mic (USB)",  "MICRÓFONO",          " (unnamed)"};
    // Text in brackets can decide between equal names but finds nothing by itself, and a blank
    // label does not match the unnamed device.
    const struct {
        std::string_view label;
        std::optional<std::string> device;
    } cases[]{
        {"Microphone (USB B)", "Microphone (USB B)"},
        {"Microphone (2- USB C)", "Microphone (USB A)"},
        {" Default - Communications - headset  MIC (Bluetooth)", "Headset Mic (USB)"},
        {"headset", "Headset Mic Array (USB)"},
        {"Headset Mic Array Pro", "Headset Mic Array (USB)"},
        {"micrófono", "MICRÓFONO"},
        {"USB A", std::nullopt},
        {" ", std::nullopt},
    };
    for (const auto& [label, device] : cases) EXPECT_EQ(find_device(label, names), device) << label;
}

}  // namespace
}  // namespace mavlix::audio::labels
