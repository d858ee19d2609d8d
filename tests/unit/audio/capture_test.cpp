/*
 * Pins down which reports from the audio library end a capture, by their kind and text.
 */
#include "audio/capture.h"

#include <gtest/gtest.h>

namespace mavlix::audio {
namespace {

// An error ends the capture even without a text, while a warning does so only if its text tells of
// a lost device. The system's reason at the end does not settle it: "Broken pipe" stands in a
// warning that is survived and in one that is not, the latter because the state is DISCONNECTED.
TEST(Capture, EndsOnlyForTroubleThatLosesTheDevice) {
    using enum StreamTrouble;
    const struct {
        StreamTrouble kind;
        std::string_view text;
        bool ends;
    } cases[]{
        {Warning, "RtApiAlsa::callbackEvent: error preparing device after overrun, Broken pipe.", false},
        {Warning, "RtApiAlsa::callbackEvent: audio write error, underrun.", false},
        // What an overrun says when the device was prepared again: the text of an earlier warning, or none.
        {Warning, "RtApiAlsa::getDeviceInfo: snd_pcm_open error for device (hw:1,0), Device or resource busy.", false},
        {Warning, "", false},
        {Warning, "RtApiPulse::callbackEvent: audio read error, Connection terminated.", true},
        {Warning, "RtApiAlsa::callbackEvent: audio read error, No such device.", true},
        {Warning, "RtApiAlsa::callbackEvent: error, current state is DISCONNECTED, Broken pipe.", true},
        {Error, "RtApiWasapi::wasapiThread: Unable to retrieve capture buffer.", true},
        {Error, "", true},
    };
    for (const auto& [kind, text, ends] : cases) EXPECT_EQ(ends_capture(kind, text), ends) << text;
}

}  // namespace
}  // namespace mavlix::audio
