/*
 * Runs the checks behind the setup forms over tables of entries, then the merging of camera lists
 * and the pairing of courts with cameras. The validators return a result that holds either a value
 * or a message, and the tables compare the beginning of that message. Merged lists and finished
 * mappings are compared as JSON text, so the order of their entries counts too.
 */
#include "core/setup/camera_forms.h"
#include "core/setup/club_forms.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using testing::StartsWith;

template <class T>
std::string verdict(const Result<T>& result) {
    // Folds both outcomes into one text, so that a table can list "ok" beside the messages.
    return result ? "ok" : result.error();
}

TEST(ClubForm, NeedsANameAndTwoFiniteCoordinates) {
    const struct {
        const char *name, *latitude, *longitude, *verdict;
    } cases[]{{" Club ", " 51.5 ", "200", "ok"},
              {"\u00A0 ", "", "", "Enter a club name"},
              {"Club", "", "1", "Pick your address"},
              {"Club", "1", "inf", "Pick your address"},
              {"Club", "nan", "1", "Pick your address"}};
    // Spaces around a coordinate are allowed, and any finite number will do, so 200 passes while
    // inf and nan do not. A name made of a no-break space is blank, and the name is checked before
    // the coordinates.
    for (const auto& [name, latitude, longitude, expected] : cases)
        EXPECT_THAT(verdict(validate_club_form(name, latitude, longitude)), StartsWith(expected)) << latitude;
}

TEST(CourtForm, NeedsANameAndAButtonOfItsOwn) {
    // One button is stored as a number and the other as a padded text; both must be found when a
    // new court asks for the same number.
    const auto courts = Json::parse(R"([{"_id":"a","name":"A","button":7}, {"_id":"b","name":"B","button":" 8 "}])");
    const struct {
        const char *id, *name, *button, *verdict;
    } cases[]{{"", " ", "", "Name of the court"},
              {"", "C", " ", "Button number cannot be empty."},
              {"", "C", "0", "Button number must be a whole number between 1 and 99."},
              {"", "C", "100", "Button number must"},
              {"", "C", "7.5", "Button number must"},
              {"", "C", "+07", "Button number is already used by \"A\"."},
              {"a", "A", "8", "Button number is already used by \"B\"."},
              {"a", "A", "7", "ok"},
              {"", "C", "99", "ok"}};
    // Buttons are compared as numbers, so "+07" collides with the stored 7. A court does not
    // collide with itself: "a" may keep 7 but cannot take 8, which belongs to "b".
    for (const auto& [id, name, button, expected] : cases)
        EXPECT_THAT(verdict(validate_court(id, name, button, courts)), StartsWith(expected)) << button;
}

TEST(SponsorForm, ACourtTakesThreeAndANewOneNeedsAnImage) {
    const auto sponsors =
        Json::parse(R"([{"_id":"1","courtId":"a"}, {"_id":"2","courtId":"a"}, {"_id":"3","courtId":"a"}])");
    const struct {
        const char *id, *name, *court;
        bool image;
        const char* verdict;
    } cases[]{{"", " ", "", false, "Name of the sponsor"},
              {"", "S", "", false, "Court must be selected."},
              {"", "S", "b", false, "A sponsor image is required."},
              {"", "S", "a", true, "This court already has 3 sponsors mapped."},
              {"3", "S", "a", false, "ok"},
              {"", "S", "b", true, "ok"}};
    // The limit and the image are asked of a new sponsor, one with an empty id. Sponsor 3 is
    // already one of the three on court "a", so saving it again passes, and without a new image.
    for (const auto& [id, name, court, image, expected] : cases)
        EXPECT_THAT(verdict(validate_sponsor(id, name, court, image, sponsors)), StartsWith(expected));
}

TEST(CourtLimit, IsAWholeNumberOrItsText) {
    const std::pair<Json, std::optional<std::uint64_t>> cases[]{{4, 4}, {" +4 ", 4}, {-1, {}}, {"-1", {}}, {4.5, {}}};
    // A negative or broken number gives no limit at all rather than zero or a rounded one.
    for (const auto& [courts, limit] : cases) EXPECT_EQ(courts_count({{"courts", courts}}), limit) << courts;
}

std::string merged(const Json& stored, const Json& entered) {
    return json_text(merge_cameras_by_hostname(stored, json_array_or_empty(entered)));
}

TEST(CameraList, ReplacesInPlaceAppendsAndSkipsBlankHosts) {
    const auto stored = Json::parse(R"([{"hostname":"a","port":"1"}, {"hostname":"b"}])");
    const auto entered = Json::parse(R"([{"hostname":"c"}, {"hostname":" "}, {"hostname":"a","port":"2"}])");
    // The entered "a" takes the place of the stored one, the blank host is dropped, and "c" goes
    // to the end although it was entered first.
    EXPECT_EQ(merged(stored, entered), R"([{"hostname":"a","port":"2"},{"hostname":"b"},{"hostname":"c"}])");
}

TEST(CameraList, KeepsTheFirstPlaceOfAHostAndTheLastOfItsEntries) {
    const auto stored = Json::parse(R"([{"hostname":"a","port":"1"}, {"hostname":"a","port":"2"}])");
    const auto entered = Json::parse(R"([{"hostname":"c"}, {"hostname":"a","port":"3"}, {"hostname":"c","port":"4"}])");
    // Of two stored entries for "a" the first is replaced and the second stays as it was. "c" is
    // entered twice and appended once, with port 4 from its last entry.
    EXPECT_EQ(merged(stored, entered),
              R"([{"hostname":"a","port":"3"},{"hostname":"a","port":"2"},{"hostname":"c","port":"4"}])");
    EXPECT_EQ(merged(Json::array(), entered), R"([{"hostname":"c","port":"4"},{"hostname":"a","port":"3"}])");
}

TEST(CameraList, ReadsOnlyTextsAndNumbersAsTexts) {
    const std::pair<Json, const char*> cases[]{{"554", "554"}, {554, "554"},           {nullptr, ""},
                                               {true, ""},     {Json::array({1}), ""}, {{{"a", 1}}, ""}};
    // Null, booleans, lists and objects read as an empty text, just like a missing key, and do not
    // turn into their JSON spelling.
    for (const auto& [port, text] : cases) EXPECT_EQ(camera_text({{"port", port}}, "port"), text) << port;
    EXPECT_EQ(camera_text({}, "port"), "");
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Court "b" has neither name nor button, camera "y" has a blank username and no password, and the
// one stored mapping joins "a" with "x". The tests below depend on these gaps.
StoredSetup two_courts() {
    return {.courts = Json::parse(R"([{"_id":"a","name":"A","button":1}, {"_id":"b"}])"),
            .cameras = Json::parse(R"([{"hostname":"x","port":80,"username":"u","password":"p"},
                                       {"hostname":"y","port":"80","username":" "}])"),
            .mappings = Json::parse(R"([{"courtId":"a","deviceName":"x","microphone":{"gain":1}}])")};
}

TEST(Mappings, PairEachCourtWithOneCameraWhoseLoginIsComplete) {
    const std::pair<Pairs, const char*> cases[]{
        {{{"a", "x"}, {"a", "x"}}, "Each camera and microphone"}, {{{"a", "x"}, {"a", "y"}}, "Each court can only"},
        {{{"", "x"}, {"", "y"}}, "Select a court and camera"},    {{{"a", "z"}}, "Select a court and camera"},
        {{{"a", "y"}}, "y has no username and password. Add it"}, {{}, "ok"}};
    // The order of the checks shows in the messages: a pair given twice repeats both court and
    // camera, and the camera is reported. Two empty courts are not a repeated court but a missing
    // choice, and an unknown camera such as "z" is treated alike.
    for (const auto& [pairs, expected] : cases)
        EXPECT_THAT(verdict(validate_mappings(pairs, two_courts())), StartsWith(expected));
}

TEST(Mappings, KeepTheMicrophoneOnlyForTheSameCourtAndCamera) {
    // The camera's port 80 comes out as a text whereas the button stays a number. The microphone
    // is carried over from the stored mapping of the same pair.
    EXPECT_EQ(json_text(validate_mappings(Pairs{{"a", "x"}}, two_courts()).value()),
              R"([{"deviceName":"x","deviceUsername":"u","devicePassword":"p","devicePort":"80","courtId":"a",)"
              R"("courtName":"A","courtButtonNum":1,"microphone":{"gain":1}}])");
    // Camera "x" has a stored microphone, but with court "a"; for "b" the key is present and null.
    EXPECT_EQ(validate_mappings(Pairs{{"b", "x"}}, two_courts()).value()[0].at("microphone"), nullptr);
}

}  // namespace
}  // namespace mavlix::core
