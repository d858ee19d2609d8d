/*
 * Plays ONVIF cameras on a local HTTP server and checks which stream addresses, profiles and
 * errors the client makes of their answers. `soap`, `fault` and `profile` build the replies, and
 * `OddCamera` picks one by the request's path and operation, so a test changes a single answer to
 * change the camera. The last two tests call `choose_profiles` directly on a parsed list, without
 * a server.
 */
#include "onvif/client.h"

#include "core/camera/onvif_failure.h"
#include "support/http_server.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

#include <map>

namespace mavlix::onvif {
namespace {

using test::Reply;
using test::run;
using ::testing::HasSubstr;

// The prefixes are not declared, and some replies use none, so elements have to be found by their
// local names.
Reply soap(std::string_view body, int status = 200) {
    return {status,
            fmt::format("<?xml version='1.0'?>\n<E:Envelope><E:Header/><E:Body>{}</E:Body></E:Envelope>", body)};
}

// The reason contains a line break; the client's error is expected to show it as a backslash and
// an n, which keeps the message on one line.
Reply fault(std::string_view code) {
    return soap(fmt::format("<E:Fault><E:Code><E:Value>E:Sender</E:Value><E:Subcode><E:Value>{}</E:Value></E:Subcode>"
                            "</E:Code><E:Reason><E:Text>No\nway</E:Text></E:Reason></E:Fault>",
                            code),
                400);
}

// The height is sent with spaces around it, which have to be trimmed before it is read as a
// number. Note the order of the parameters: height comes before width.
std::string profile(std::string_view token, std::string_view lens, std::string_view encoding, int height,
                    int width = 16) {
    return fmt::format(
        "<m:Profiles token='{}'><x:SourceToken>{}</x:SourceToken><x:VideoEncoderConfiguration>"
        "<x:Encoding>{}</x:Encoding><x:Resolution><x:Width>{}</x:Width><x:Height> {} </x:Height></x:Resolution>"
        "</x:VideoEncoderConfiguration></m:Profiles>",
        token, lens, encoding, width, height);
}

Reply profiles(const std::string& list) { return soap("<m:GetProfilesResponse>" + list + "</m:GetProfilesResponse>"); }

const std::string audio_profile = "<m:Profiles token='audio'><x:AudioEncoderConfiguration/></m:Profiles>";

/// An old camera behind a router. It answers by path and operation, and faults what it does not know.
struct OddCamera {
    // A key is the path, a space and the operation. The media address given here names another
    // host and port, yet its requests are expected on this server, so the client may take only the
    // path from it. The ampersand in the stream's address is escaped once in one place and twice
    // in another; both must come out plain.
    std::map<std::string, Reply> answers{
        {"/onvif/device_service GetCapabilities",
         soap("<GetCapabilitiesResponse><x:Events><x:XAddr>http://a/events</x:XAddr></x:Events>"
              "<x:Media><x:XAddr>\n http://192.0.2.9:81/media\n</x:XAddr></x:Media></GetCapabilitiesResponse>")},
        {"/media GetProfiles", profiles(audio_profile + profile("main", "a", "H264", 720))},
        {"/media GetStreamUri",
         soap("<GetStreamUriResponse><x:Uri> rtsp://c/s?a=1&amp;b=2&amp;amp;c=3 </x:Uri></GetStreamUriResponse>")},
    };
    std::function<bool(const test::SeenRequest&)> admits = [](const auto&) { return true; };

    test::HttpServer server{[this](const test::SeenRequest& request) {
        const std::string operation = xml::find(xml::parse(request.body).value(), "Body").first_child().name();
        // The clock can be read without being admitted, because a client needs the camera's time
        // before it can make a token the camera accepts.
        if (operation != "GetSystemDateAndTime" && !admits(request)) return fault("ter:NotAuthorized");
        const auto answer = answers.find(request.target + ' ' + operation);
        // An operation missing from the table gets a fault. GetServices is missing by default, so
        // the client has to manage with GetCapabilities.
        return answer == answers.end() ? fault("ter:ActionNotSupported") : answer->second;
    }};
    Client client{{"127.0.0.1", "admin", "secret", server.port()}};
};

TEST(OnvifClient, CopesWithAnOddCamera) {
    OddCamera camera;
    const auto uris = run(camera.client.stream_uris());
    ASSERT_TRUE(uris) << uris.error();
    EXPECT_EQ(uris->main, "rtsp://c/s?a=1&b=2&c=3");
    // The profile with audio alone does not count, which leaves one picture and nothing for the
    // second stream.
    EXPECT_EQ(uris->sub, std::nullopt);
    EXPECT_EQ(run(camera.client.probe(true)), true);

    // The server looks its answer up at each request, so a change made between two calls takes
    // effect for the next one.
    camera.answers["/media GetStreamUri"] = soap("<GetStreamUriResponse/>");
    EXPECT_EQ(run(camera.client.stream_uris()).error(), "GetStreamUri returned no Uri");
    camera.answers["/media GetProfiles"] = profiles(audio_profile);
    EXPECT_EQ(run(camera.client.probe(false)), false);
}

TEST(OnvifClient, FallsBackFromANewerMediaServiceThatIsOfNoUse) {
    // The newer service either faults or lists no profiles. In both cases the client must go on to
    // the older one, whose answers are still in the table.
    for (const auto& newer : {fault("ter:Action"), profiles("")}) {
        OddCamera camera;
        camera.answers["/onvif/device_service GetServices"] = soap(
            "<GetServicesResponse><Service><Namespace>http://www.onvif.org/ver20/media/wsdl</Namespace>"
            "<XAddr>http://other/media2</XAddr></Service></GetServicesResponse>");
        camera.answers["/media2 GetProfiles"] = newer;
        EXPECT_EQ(run(camera.client.probe(false)), true);
        // The third request shows that the newer service was really tried; the probe would also
        // succeed if it had been ignored.
        EXPECT_EQ(camera.server.requests().at(2).target, "/media2");
    }
}

TEST(OnvifClient, DatesItsTokenByTheCamerasClock) {
    OddCamera camera;
    camera.answers["/onvif/device_service GetSystemDateAndTime"] = soap(
        "<GetSystemDateAndTimeResponse><UTCDateTime><Time><Hour>4</Hour><Minute>5</Minute><Second>6</Second>"
        "</Time><Date><Year>2001</Year><Month>2</Month><Day>3</Day></Date></UTCDateTime>"
        "</GetSystemDateAndTimeResponse>");
    // Accepts creation times from 04:00 to 04:09. The camera's clock says 04:05:06, so a slow run
    // has almost five minutes before this fails, while a token dated by the computer's own clock
    // is refused.
    camera.admits = [](const auto& request) { return request.body.contains("Created>2001-02-03T04:0"); };
    EXPECT_EQ(run(camera.client.probe(false)), true);
}

TEST(OnvifClient, FailuresSayWhetherTheCameraAnswered) {
    // In the first four rows something answered, if only with an error or a web page, and the text
    // must then pass for an authentication failure. In the last the connection is dropped, and it
    // must not.
    const struct {
        Reply reply;
        std::string_view error;
    } cases[]{
        {fault("ter:NotAuthorized"), "GetServices: ONVIF SOAP Fault: ter:NotAuthorized No\\nway"},
        {soap("<Fault><faultcode>Client</faultcode><faultstring>Busy</faultstring></Fault>"),
         "SOAP Fault: Client Busy"},
        {{.status = 401}, "GetServices: 401 Unauthorized"},
        {{.body = "<html>Welcome</html>"}, "Wrong ONVIF SOAP response (status 200)"},
        {{.fault = Reply::Fault::Drop}, "GetServices failed: "},
    };
    for (const auto& [reply, error] : cases) {
        const test::HttpServer server{reply};
        Client client{{"127.0.0.1", "admin", "secret", server.port()}};
        const auto said = run(client.probe(false)).error();
        EXPECT_THAT(said, HasSubstr(error));
        // Ties the classification to the table: it is true exactly for the rows whose reply has no
        // connection fault.
        EXPECT_EQ(core::is_onvif_auth_failure(said), reply.fault == Reply::Fault::None) << said;
    }
}

TEST(OnvifMedia, ChoosesTheBestRecordablePictureOfOneLens) {
    // In row one H265 at 1080 is recorded and the 360 previewed; in row two the taller JPEG is not
    // taken. In row three lens "b" is ignored for all its 2160, and of two equal pictures the
    // first is recorded. In row four no profile has the listed lens, so the first profile's lens
    // is used although the other's is taller.
    const struct {
        std::string list;
        StreamProfiles chosen;
    } cases[]{
        {profile("1", "a", "H264", 360) + profile("2", "a", "H265", 1080), {"2", "1"}},
        {profile("1", "a", "JPEG", 1080) + profile("2", "a", "H264", 720), {"2", std::nullopt}},
        {profile("1", "b", "H264", 2160) + profile("2", "a", "H264", 720) + profile("3", "a", "H264", 720), {"2", "3"}},
        {profile("1", "b", "H264", 720) + profile("2", "c", "H264", 1080), {"1", std::nullopt}},
    };
    const auto sources = xml::parse("<VideoSources token='a'/>").value();
    for (const auto& [list, chosen] : cases)
        EXPECT_EQ(choose_profiles(xml::parse(profiles(list).body).value(), sources), chosen) << list;
}

TEST(OnvifMedia, PreviewsTheSmallestH26xPictureOfTheLensThatIsWideEnough) {
    // Takes the width before the height, as sizes are usually written, and turns them round for
    // `profile`.
    const auto h264 = [](auto token, int width, int height, std::string_view lens = "a") {
        return profile(token, lens, "H264", height, width);
    };
    // The second stream is the smallest that is still wide enough: 512 is taken before 1536, but
    // 176 is passed over for 320 and 160 for 240. JPEG, MPEG4 and pictures of another lens are not
    // candidates, so the last row settles for 1280. With no candidate there is no second stream.
    const struct {
        std::string list;
        StreamProfiles chosen;
    } cases[]{
        {h264("1", 1920, 1080), {"1", std::nullopt}},
        {h264("1", 1920, 1080) + profile("2", "a", "JPEG", 288, 512), {"1", std::nullopt}},
        {h264("1", 1920, 1080) + profile("2", "a", "H.265", 360, 640), {"1", "2"}},
        {h264("1", 1920, 1080) + h264("2", 1536, 864) + h264("3", 512, 288), {"1", "3"}},
        {h264("1", 1920, 1080) + h264("2", 1280, 720) + h264("3", 176, 144) + h264("4", 320, 180), {"1", "4"}},
        {h264("1", 2560, 1440) + profile("2", "a", "JPEG", 360, 640) + h264("3", 160, 90) + h264("4", 240, 135),
         {"1", "4"}},
        {h264("1", 2560, 1440) + h264("2", 640, 360, "b") + profile("3", "a", "MPEG4", 288, 352) + h264("4", 1280, 720),
         {"1", "4"}},
    };
    const auto sources = xml::parse("<VideoSources token='a'/>").value();
    for (const auto& [list, chosen] : cases)
        EXPECT_EQ(choose_profiles(xml::parse(profiles(list).body).value(), sources), chosen) << list;
}

}  // namespace
}  // namespace mavlix::onvif
