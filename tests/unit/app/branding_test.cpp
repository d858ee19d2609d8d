/*
 * Tests how image files are recognised and how courts get their buttons, sponsors and logo, using
 * small files in a scratch folder. The images are only headers padded to a size, which is all that
 * these tests need of them.
 */
#include "app/streams/branding.h"

#include "host/files.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

using testing::ElementsAre;

// Eight bytes of PNG signature and four of chunk length put "IHDR" at offset 12, where a test
// below overwrites it; resizing pads with zeros.
std::string png_of_size(std::size_t size) {
    std::string bytes = "\x89PNG\r\n\x1A\n....IHDR";
    bytes.resize(size);
    return bytes;
}

TEST(Branding, KnowsAnImageByItsFirstBytes) {
    const test::ScratchDir folder;
    // The sizes sit on either side of the limits: a PNG passes at 34 bytes and not at 33, and a
    // JPEG needs one byte beyond its first four.
    const std::pair<std::string, bool> cases[]{{png_of_size(34), true},
                                               {png_of_size(33), false},
                                               {png_of_size(34).replace(12, 4, "IEND"), false},
                                               {"\xFF\xD8\xFF\xE0.", true},
                                               {"\xFF\xD8\xFF\xE0", false},
                                               {"<html>The page that you asked for was not found</html>", false}};
    for (const auto& [content, is_image] : cases) {
        ASSERT_TRUE(host::write_file(folder / "file", content));
        EXPECT_EQ(is_image_file(folder / "file"), is_image) << content;
    }
}

TEST(Branding, GivesEachCourtItsOwnSponsorsAndNoFileOutsideTheCache) {
    const test::ScratchDir data;
    for (const auto* image : {"clubs/club.png", "sponsors/a.png", "sponsors/b.png", "outside.png"})
        ASSERT_TRUE(host::write_file(data / image, png_of_size(34)));
    // The file outside.png does exist, so "../outside" must be refused for where it leads, whereas
    // "missing" is dropped for having no file.
    StoredClub club{"club", *parse_json(R"([{"_id": "c1", "button": 3}, {"_id": "c2"}])"),
                    *parse_json(R"([{"_id": "a", "courtId": "c1"}, {"_id": "b", "courtId": "c2"},
                                    {"_id": "../outside", "courtId": "c1"}, {"_id": "missing", "courtId": "c1"}])")};
    // Ports are dealt from 9001 in list order, and the entry without a court uses up the first, so
    // court "One" is expected at 9002.
    const auto mappings = core::assign_ports(*parse_json(R"([{"deviceName": "no court"},
        {"courtId": "c1", "courtName": "One", "courtButtonNum": 3, "microphone": {"label": "m", "gain": 0.5}}])"),
                                             9001);

    const auto config = resolve_court_branding(data.path(), club, mappings, {});
    // Court c2 has no button number and no mapping, so neither it nor its sponsor b appears in the
    // results.
    EXPECT_THAT(config.buttons, ElementsAre(core::CourtButton{"3", "c1"}));
    EXPECT_THAT(config.mappings, ElementsAre(core::ClipMapping{"c1", "One", "3", 9002}));
    const core::ClipExtras extras{{data / "sponsors/a.png"}, data / "clubs/club.png", 0.5F};
    EXPECT_THAT(config.extras, ElementsAre(testing::Pair(9002, extras)));

    // As a club id this would lead from the clubs folder to the existing outside.png; the logo
    // must fall back to icon.png instead.
    club.id = "../outside";
    EXPECT_EQ(resolve_court_branding(data.path(), club, mappings, {}).extras[9002].logo.value().filename(), "icon.png");
}

}  // namespace
}  // namespace mavlix::app
