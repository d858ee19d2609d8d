#include "core/dashboard/alerts.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const AlertContext bare{.port = 9001};
const AlertContext known{
    .port = 9001, .username = "op", .court_name = "Court 1", .rtsp_url = "rtsp://op:****@cam/", .rtsp_port = 8554};

TEST(StreamAlert, FillsInWhatIsNotKnownOfTheCamera) {
    const alert::ReconnectionFailure lost{3, "cam", "refused"};
    const alert::InitialConnectionFailure absent{5, "cam", "refused"};
    const struct {
        StreamAlert alert;
        const AlertContext& context;
        std::string key, value;
    } cases[]{
        {lost, bare, "cameraDetails", R"({"hostname":"cam","port":"default"})"},
        {lost, known, "cameraDetails", R"({"hostname":"cam","port":8554})"},
        {lost, bare, "rtspUri", R"("Unknown")"},
        {lost, known, "rtspUri", R"("rtsp://op:****@cam/")"},
        {absent, bare, "cameraDetails", R"({"hostname":"cam","port":"default","username":"admin"})"},
        {absent, known, "cameraDetails", R"({"hostname":"cam","port":8554,"username":"op"})"},
        {alert::HlsUnstable{3}, bare, "streamUrl", "null"},
        {alert::HlsFlapping{5'000'000'000}, known, "failureCount", "5000000000"},
        {alert::DroppedFrames{{"a", "b"}, 3, 1, false}, bare, "data", R"(["a","b"])"},
    };
    for (const auto& [alert, context, key, value] : cases) {
        const auto [type, payload] = build_stream_alert(alert, "note", context);
        EXPECT_EQ(json_text(payload.at(key)), value) << type;
        EXPECT_EQ(payload.front(), type);
        EXPECT_EQ(payload.back(), payload.at("errorMessage"));
    }
}

TEST(StreamAlert, CarriesNoPassword) {
    const std::string leak = "rtsp://admin:hunter2@cam/main: refused";
    for (const auto& alert : {StreamAlert{alert::DroppedFrames{{leak}, 3, 1, false}},
                              StreamAlert{alert::ReconnectionFailure{3, "cam", leak}}}) {
        const auto text = json_text(build_stream_alert(alert, "", bare).payload);
        EXPECT_THAT(text, Not(HasSubstr("hunter2")));
        EXPECT_THAT(text, HasSubstr("@cam/main: refused"));
    }
}

}  // namespace
}  // namespace mavlix::core
