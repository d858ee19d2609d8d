/*
 * Checks what passes over the link: snapshots of the state, commands, and preview images. Some
 * tests hold encoder and decoder against fixed JSON, which must come back to the byte. Others push
 * a snapshot past the size of a frame and check what is left out and how partial names it. The
 * rest feed the decoder unusual or faulty input and fix what is let through and what is refused.
 */
#include "link/wire/messages.h"

#include "base/json.h"
#include "base/text.h"
#include "core/setup/text_limits.h"
#include "link/command.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <algorithm>
#include <ranges>
#include <set>
#include <tuple>

namespace mavlix::link {
namespace {

// One valid snapshot, from which other tests make variants by replacing text or values. It reaches
// for edges: escapes beside raw characters, null beside a value, 18446744073709551615 as the
// largest 64-bit number and 255 as the largest byte. Member order and the lack of spaces matter,
// as the encoder must give back this very text.
constexpr std::string_view full_snapshot =
    R"({"club":"A \"b\"\\\t\u0001/é","version":"1","encoder":"e","protocol":"TCP","privacy":"Private",)"
    R"("preview_mode":"full","notifications":"n","tiles":{"9001":{"port":9001,"court":"c","court_id":"i",)"
    R"("status":"GaveUp","detail":"d","last_clip":null,"live":false,"watch_url":null,"scoreboard":null},)"
    R"("10000":{"port":10000,"court":"","court_id":"","status":"Live","detail":"","last_clip":"t","live":true,)"
    R"("watch_url":"w","scoreboard":{"otp":"o","sport":"s","url":"u"}}},"button_log":[["new",true],["old",false]],)"
    R"("toasts":[{"text":"t","kind":"Error","until_ms":18446744073709551615}],"service_stopped":false,)"
    R"("show_requested":true,"outside_applications":{"from":"f","read_only":true,"replaces":false},)"
    R"("cameras":[{"hostname":"h","port":"80","username":"u","password":"p"}],"discovered":[],"discovering":true,)"
    R"("courts":[["i","c"]],"court_buttons":[["i","7"]],"court_limit":4,)"
    R"("sponsors":[{"id":"s","name":"n","court_id":"i","image_path":null}],"sponsor_limit":null,)"
    R"("mappings":[["i","h"]],"signed_in":true,"user_email":"m","auth_message":"","auth_busy":false,)"
    R"("club_entry":{"id":"k","name":"n","address":"a","lat":"1","lng":"2","logo_path":"l"},"club_busy":false,)"
    R"("address_suggestions":[["p","t"]],"address_pick":{"seq":1,"address":"a","lat":"1","lng":"2"},)"
    R"("places_available":true,"updater":{"status":"s","progress":255},"partial":["tiles"]})";

TEST(SnapshotJson, IsWrittenAsItIsRead) {
    const auto snapshot = decode_snapshot(full_snapshot);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->tiles.at(9001).status, TileStatus::GaveUp);
    // Comparing text also fixes member order, escaping and the order of tiles by number: 9001
    // before 10000, which sorting by text would reverse.
    EXPECT_EQ(encode_snapshot(*snapshot), full_snapshot);
}

TEST(SnapshotJson, OneFaultRefusesTheWhole) {
    // Each edit breaks one rule: a port key must be written plainly and fit 16 bits, names of
    // states are case-sensitive, a required member may not be absent, types are not converted, and
    // a progress of 256 overflows its byte.
    const std::pair<const char*, const char*> edits[]{{R"("9001":)", R"("09001":)"},
                                                      {R"("9001":)", R"("+9001":)"},
                                                      {R"("9001":)", R"("65536":)"},
                                                      {R"("GaveUp")", R"("gaveup")"},
                                                      {R"("GaveUp")", R"({"Live":1})"},
                                                      {R"("live":false,)", ""},
                                                      {R"("live":false)", R"("live":0)"},
                                                      {":255", ":256"},
                                                      {R"(["old",false])", R"(["old"])"},
                                                      {R"("discovered":[])", R"("discovered":{})"},
                                                      {R"("version":"1")", R"("version":null)"}};
    // An edit that matched nothing would leave the valid sample, which decodes, so a stale pattern
    // fails the test instead of passing unseen.
    for (const auto& [from, to] : edits) EXPECT_FALSE(decode_snapshot(replace_all(full_snapshot, from, to))) << to;
}

/// Every text as long as a peer likes, of characters that JSON writes as six bytes, and every list as long too.
Json swamped(Json json, std::string_view key = "") {
    constexpr int entries = 130;
    constexpr std::size_t characters = 1000;
    // status and kind keep their values, because a text that names no known state there would get
    // the whole snapshot refused.
    if (json.is_string() && key != "status" && key != "kind") return std::string(characters, '\x01');
    if (json.is_object() && key == "tiles") {
        Json tiles = Json::object();
        for (int port = 1; port <= entries; ++port) {
            // The last tile is the pattern for all 130 copies, and each copy's port is set to
            // match its key.
            auto tile = swamped(json.back());
            tile["port"] = port;
            tiles[std::to_string(port)] = std::move(tile);
        }
        return tiles;
    }
    // A named array is a list and grows. An array inside one comes with an empty key and is a
    // tuple, such as a court's id and name, whose length must stay; partial keeps its length too.
    if (json.is_array() && !key.empty() && key != "partial") {
        Json list = Json::array();
        // at(0) needs an entry to copy, so a list must come in with at least one.
        for (int n = 0; n < entries; ++n) list.push_back(swamped(json.at(0)));
        return list;
    }
    if (json.is_array())
        for (auto& value : json) value = swamped(value);
    if (json.is_object())
        for (auto& [name, value] : json.items()) value = swamped(value, name);
    return json;
}

TEST(SnapshotJson, WhatTheWindowCanSaveBackComesWhole) {
    Snapshot snapshot;
    const std::string long_field(600, 'x');
    for (int n = 0; n < 150; ++n) snapshot.cameras.push_back({fmt::format("cam{}", n), "80", long_field, "\x01\""});
    for (int n = 0; n < 200; ++n) snapshot.mappings.emplace_back(fmt::format("court{}", n), "cam0");
    snapshot.club_entry.address = long_field;
    // Equal as a whole, so 150 cameras and 200 mappings arrive undropped, and a name of 600
    // characters uncut.
    EXPECT_EQ(decode_snapshot(encode_snapshot(snapshot)), snapshot);
}

// Ties the limits to the frame: if a limit on a text or a list grows until the state no longer
// fits, this test fails. Some counts, such as the 128 discovered entries, are written here as
// plain numbers and do not follow list_bounds.
TEST(SnapshotJson, TheLargestStateThatTheBoundsAllowFitsOneFrame) {
    using namespace core::text_limits;
    // Each text at its limit, of two-byte characters, as names in most alphabets are; a record id as the backend's.
    const auto text = [](std::size_t characters) {
        std::string text;
        for (std::size_t n = 0; n < characters; ++n) text += "\u00e9";
        return text;
    };
    const auto shown = text(max_text_characters), id = text(24);
    Snapshot state;
    for (auto* each : {&state.club, &state.notifications, &state.user_email, &state.auth_message}) *each = shown;
    state.club_entry = {id, text(club_name.characters), text(club_address.characters), shown, shown, shown};
    state.cameras.assign(list_bounds::cameras, {text(camera_host.characters), text(camera_port.characters),
                                                text(camera_username.characters), text(camera_password.characters)});
    state.discovered.assign(128, {shown, shown, shown, shown});
    state.mappings.assign(list_bounds::mappings, {id, text(camera_host.characters)});
    // One tile for each mapping, keyed by the port that it also carries.
    for (CourtPort port = 1; port <= list_bounds::mappings; ++port)
        state.tiles[port] = {
            port, shown, id, TileStatus::Live, shown, shown, true, shown, ScoreboardTile{shown, shown, shown}};
    state.courts.assign(list_bounds::courts, {id, text(court_name.characters)});
    state.court_buttons.assign(list_bounds::courts, {id, "99"});
    state.sponsors.assign(list_bounds::sponsors, {id, text(sponsor_name.characters), id, shown});
    state.toasts.assign(5, {shown, ToastKind::Error, 0});
    state.button_log.assign(20, {shown, true});
    state.address_suggestions.assign(128, {shown, shown});

    const auto body = encode_snapshot(state);
    EXPECT_LE(body.size(), max_frame_body);
    // Fitting is not enough: an encoder that dropped entries would fit as well, so the state must
    // also come back equal.
    EXPECT_EQ(decode_snapshot(body), state);
}

TEST(SnapshotJson, ASnapshotTooLargeForAFrameNamesTheListsThatCameInPart) {
    auto json = Json::parse(full_snapshot);
    // The sample's discovered list is empty, and swamped copies a list's first entry, so the
    // cameras are borrowed.
    json["discovered"] = json["cameras"];
    json["partial"] = Json::array();
    // Texts grow to 1000 characters of six bytes each in JSON: the cameras alone come to 130 * 4 *
    // 6000 = 3,120,000 bytes.
    const auto huge = decode_snapshot(swamped(json).dump());
    ASSERT_TRUE(huge);

    const auto body = encode_snapshot(*huge);
    EXPECT_LE(body.size(), max_frame_body);
    const auto sent = decode_snapshot(body);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->partial.empty());
    const auto came_whole = [&](std::string_view list, std::size_t sent_size, std::size_t size) {
        const bool named = std::ranges::find(sent->partial, list) != sent->partial.end();
        // Holds both ways: a shortened list must be named, and a whole one must not be.
        EXPECT_EQ(named, sent_size < size) << list;
    };
    came_whole("cameras", sent->cameras.size(), huge->cameras.size());
    came_whole("mappings", sent->mappings.size(), huge->mappings.size());
    came_whole("tiles", sent->tiles.size(), huge->tiles.size());
    came_whole("courts", sent->courts.size(), huge->courts.size());
    // What came is never cut: each entry stands as it was, from the front of its list.
    EXPECT_TRUE(std::ranges::equal(sent->cameras, huge->cameras | std::views::take(sent->cameras.size())));
    EXPECT_EQ(sent->club_entry, huge->club_entry);
}

TEST(SnapshotJson, TextsTooLongForAFrameAreCutWholeCharactersAndNamed) {
    Snapshot snapshot;
    // Half of 9 Mi characters of two bytes each make 9 MiB; with the two texts below, the snapshot
    // holds 35 MiB.
    std::string accents;
    for (int n = 0; n < 9 * 1024 * 1024 / 2; ++n) accents += "\u00e9";  // cut between bytes, it is no text
    snapshot.protocol = accents;
    snapshot.privacy = std::string(9 * 1024 * 1024, 'x');
    snapshot.club_entry.name = std::string(17 * 1024 * 1024, 'x');  // as a backend may send
    snapshot.preview_mode = "full";

    const auto body = encode_snapshot(snapshot);
    EXPECT_LE(body.size(), max_frame_body);
    const auto sent = decode_snapshot(body);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->partial.empty());
    for (const auto& [name, text, stored] : {std::tuple{"protocol", sent->protocol, snapshot.protocol},
                                             {"privacy", sent->privacy, snapshot.privacy},
                                             {"club_entry", sent->club_entry.name, snapshot.club_entry.name}}) {
        // A whole text is a prefix of itself, so this holds for cut and uncut texts alike; the
        // next line demands the name in partial exactly for the cut ones.
        EXPECT_TRUE(stored.starts_with(text)) << name;
        EXPECT_EQ(std::ranges::find(sent->partial, name) != sent->partial.end(), text.size() < stored.size()) << name;
    }
    EXPECT_EQ(sent->preview_mode, "full");
}

TEST(CommandJson, EveryCommandIsWrittenAsItIsRead) {
    // Written as the encoder writes them, without spaces and with members in order, so that each
    // body can be compared to the byte. Some numbers stand at the top of their range: 65535 for a
    // port, 4294967295 for the courts. A command without data is a bare name, one with data an
    // object of a single member.
    const std::string_view bodies[]{
        R"({"SaveClip":65535})",
        R"({"SetProtocol":"UDP"})",
        R"({"SetPrivacy":"Public"})",
        R"({"SetPreviewMode":"full"})",
        R"("RestartStreams")",
        R"("Discover")",
        R"({"SaveCameras":[{"hostname":"h","port":"80","username":"u","password":"p"}]})",
        R"({"SaveMappings":[["c","h"]]})",
        R"({"SaveCourt":{"id":"","name":"n","button":"1"}})",
        R"({"DeleteCourt":"c"})",
        R"({"SaveSponsor":{"id":"","name":"n","court_id":"c","image_path":null}})",
        R"({"DeleteSponsor":"s"})",
        R"({"GoLive":{"port":1,"duration_min":90,"tournament":"t","description":"","scoreboard":true,"sport_type":"s"}})",
        R"({"StopLive":1})",
        R"({"SignIn":{"email":"e","password":"p"}})",
        R"({"SignUp":{"email":"e","password":"p","courts":4294967295}})",
        R"({"ForgotPassword":"e"})",
        R"("SignOut")",
        R"({"SaveClub":{"name":"n","address":"a","lat":"1","lng":"2","image_path":"i"}})",
        R"({"SearchAddress":{"text":"t","session":"s"}})",
        R"({"PickAddress":{"place_id":"p","session":"s"}})",
        R"({"WindowInfo":{"backend":"b","adapter":"a"}})",
        R"("Restart")",
        R"("MoveToApplications")",
        R"({"MoveQuestion":"Asked"})",
        R"({"MoveQuestion":{"Answered":"no"}})",
        R"("Quit")",
        R"("Shown")"};
    // Collects the variant index of each decoded command; a set, as MoveQuestion occurs twice.
    std::set<std::size_t> seen;
    for (const auto body : bodies) {
        const auto command = decode_command(body);
        ASSERT_TRUE(command) << body;
        EXPECT_EQ(encode_command(*command), body);
        seen.insert(command->index());
    }
    // Fails when a command is added to the variant without a body above.
    EXPECT_EQ(seen.size(), std::variant_size_v<Command>);
}

TEST(CommandJson, ListsAreReadNoFurtherThanTheirBound) {
    const auto cameras = [](std::size_t count) {
        std::string body = R"({"SaveCameras":[)";
        for (std::size_t n = 0; n < count; ++n)
            body += fmt::format(R"({}{{"hostname":"h{}","port":"","username":"","password":""}})", n ? "," : "", n);
        return body + "]}";
    };
    // An empty list, the bound itself, one past it and far past it: 1001 entries give 1000 items
    // and set too_long, while exactly 1000 leave it unset.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1000}, std::size_t{1001}, std::size_t{40'000}}) {
        const auto command = decode_command(cameras(count));
        ASSERT_TRUE(command) << count;
        const auto& list = std::get<SaveCameras>(*command).cameras;
        EXPECT_EQ(list.items.size(), std::min<std::size_t>(count, 1000)) << count;
        EXPECT_EQ(list.too_long, count > 1000) << count;
    }
    // Passed over, but read: a list that is no JSON is still refused.
    EXPECT_FALSE(decode_command(cameras(1001).insert(30'000, "]")));
}

TEST(CommandJson, ReadingIsLenientAboutLayout) {
    // Spaces, member order, escapes in names and unknown members, even repeated ones, are free. A
    // command without data may carry null, a struct may come as an array in member order, and an
    // absent image_path reads as none.
    const std::pair<std::string_view, Command> cases[]{
        {" {\"Quit\" : null}\n", Quit{}},
        {R"({"SaveCourt":{"button":"1","x":[{}],"name":"n","x":0,"\u0069d":"i"}})", SaveCourt{"i", "n", "1"}},
        {R"({"SaveCourt":["i","n","1"]})", SaveCourt{"i", "n", "1"}},
        {R"({"SaveSponsor":{"id":"i","name":"n","court_id":"c"}})", SaveSponsor{"i", "n", "c", std::nullopt}}};
    for (const auto& [body, command] : cases) EXPECT_EQ(decode_command(body), command) << body;
}

TEST(CommandJson, ReadingIsStrictAboutTypesRangesAndRepeats) {
    // Among the refused are anything after the value, a byte order mark, a known member given
    // twice, and -0, 1.0 or 1e1 where a port is due. image_path may be absent from an object, but
    // not from an array. The explicit length 8 keeps the zero byte and the x behind it, where a
    // plain literal would end at the zero.
    const std::string_view bodies[]{"",
                                    "{}",
                                    R"("quit")",
                                    R"("Quit""Quit")",
                                    {"\"Quit\"\0x", 8},
                                    "\xEF\xBB\xBF\"Quit\"",
                                    R"({"Quit":{}})",
                                    R"({"Quit":null,"Quit":null})",
                                    R"("SaveClip")",
                                    R"({"SaveClip":65536})",
                                    R"({"SaveClip":-0})",
                                    R"({"SaveClip":1.0})",
                                    R"({"SaveClip":1e1})",
                                    R"({"SaveClip":"1"})",
                                    "{\"DeleteCourt\":\"\xFF\"}",
                                    R"({"SaveCourt":{"id":"","name":"n"}})",
                                    R"({"SaveCourt":{"id":"","id":"","name":"n","button":"1"}})",
                                    R"({"SaveCourt":["i","n","1","x"]})",
                                    R"({"SaveSponsor":["i","n","c"]})",
                                    R"({"MoveQuestion":"Answered"})"};
    for (const auto body : bodies) EXPECT_FALSE(decode_command(body)) << body;
}

TEST(CommandJson, TextIsReadOnlyWhenItIsWellFormed) {
    // The first two cases reach one emoji by an escaped surrogate pair and by raw bytes. The
    // refused ones include lone and swapped surrogates, a raw tab, and UTF-8 that is overlong (C0
    // AF), encodes a surrogate (ED A0 80), lies above U+10FFFF (F4 90 80 80) or is cut short (E2
    // 82).
    const std::pair<std::string_view, std::optional<std::string>> cases[]{
        {R"("\u00e9\ud83d\ude00\/\b")", "\u00e9\U0001F600/\b"},
        {"\"\xF0\x9F\x98\x80\"", "\U0001F600"},
        {R"("\ud83d")", std::nullopt},
        {R"("\ude00\ud83d")", std::nullopt},
        {R"("\u00g0")", std::nullopt},
        {R"("\x")", std::nullopt},
        {"\"\t\"", std::nullopt},
        {"\"\xC0\xAF\"", std::nullopt},
        {"\"\xED\xA0\x80\"", std::nullopt},
        {"\"\xF4\x90\x80\x80\"", std::nullopt},
        {"\"\xE2\x82\"", std::nullopt},
        {R"("open)", std::nullopt}};
    for (const auto& [text, decoded] : cases) {
        // text brings its own quotes, so a case can also leave the closing one out.
        const auto body = fmt::format(R"({{"DeleteCourt":{}}})", text);
        EXPECT_EQ(decode_command(body), decoded.transform([](auto id) { return Command{DeleteCourt{id}}; })) << text;
    }
}

TEST(CommandJson, AnUnknownMemberIsSkippedOnlyWhenItIsWellFormedAndNotTooDeep) {
    // 100 levels must be read and 200 refused; the exact limit lies between and is not fixed here.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::pair<std::string, bool> cases[]{{R"({"a":[1,-2.5e3,true,null,"s"]})", true},
                                               {nested(100), true},
                                               {nested(200), false},
                                               {R"({"a":1,})", false},
                                               {"[1 2]", false},
                                               {"01", false},
                                               {"1 true", false},
                                               {"tru", false}};
    // The unknown member x goes in front of club, so the rest of the snapshot stays valid and the
    // outcome hangs on the value alone.
    for (const auto& [value, read] : cases)
        EXPECT_EQ(decode_snapshot(replace_all(full_snapshot, R"("club":)", fmt::format(R"("x":{},"club":)", value)))
                      .has_value(),
                  read)
            << value;
    // Nor is anything after a known member's value but a comma or the end.
    EXPECT_FALSE(decode_command(R"({"SaveCourt":{"id":"i" true,"name":"n","button":"1"}})"));
}

TEST(PreviewMessage, IsThePortAndAtLeastOneByte) {
    // The port takes two bytes, the low one first: 0x2329 becomes 29 23, and the image follows up
    // to the end.
    const auto body = encode_preview({0x2329, "x"});
    EXPECT_EQ(body, "\x29\x23x");
    EXPECT_EQ(decode_preview(body).value().port, 0x2329);
    EXPECT_EQ(decode_preview(body).value().image, "x");
    // A port with no image byte behind it is refused.
    EXPECT_FALSE(decode_preview("\x29\x23"));
}

}  // namespace
}  // namespace mavlix::link
