/*
 * Feeds odd microphone settings through normalize_camera_mappings and compares the resulting JSON
 * text, which also fixes key order and number format.
 */
#include "core/camera_mappings.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(CameraMappings, BringsMicrophoneNumbersIntoRange) {
    // Delays are rounded and kept within 0 to 10000, so 99.5 gives 100. Gains end between 0.05 and
    // 1: null counts as 0 and is raised to 0.05, [2] is lowered to 1. Text that is no finite
    // number gives the defaults, 0 and 0.75.
    const struct {
        const char *microphone, *normalized;
    } cases[]{
        {R"("text")", "null"},
        {R"({"label":"USB"})", R"({"label":"USB","delayMs":0,"gain":0.75})"},
        {R"({"gain":1.0,"delayMs":99.5})", R"({"gain":1,"delayMs":100})"},
        {R"({"delayMs":-0.4,"gain":null})", R"({"delayMs":0,"gain":0.05})"},
        {R"({"delayMs":12000,"gain":"loud"})", R"({"delayMs":10000,"gain":0.75})"},
        {R"({"delayMs":" 2.5e2 ","gain":".5"})", R"({"delayMs":250,"gain":0.5})"},
        {R"({"delayMs":"0x10","gain":"Infinity"})", R"({"delayMs":16,"gain":0.75})"},
        {R"({"delayMs":true,"gain":[2]})", R"({"delayMs":1,"gain":1})"},
        {R"({"delayMs":"1_000","gain":["1"]})", R"({"delayMs":0,"gain":0.75})"},
    };
    for (const auto& [microphone, normalized] : cases) {
        // The leading 7 is no mapping object and must come through untouched.
        const auto mappings =
            normalize_camera_mappings(*parse_json(fmt::format(R"([7,{{"microphone":{}}}])", microphone)));
        EXPECT_EQ(json_text(mappings), fmt::format(R"([7,{{"microphone":{}}}])", normalized));
    }
}

}  // namespace
}  // namespace mavlix::core
