#include "store/settings_store.h"

#include "base/encoding.h"
#include "host/files.h"
#include "store/store_cipher.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace mavlix::store {
namespace {

using namespace ::testing;

const std::string iv(store_iv_size, '\xFF');

class SettingsStoreTest : public Test {
protected:
    SettingsStore open(std::string key = "key") { return SettingsStore::open(path, std::move(key), log.logger()); }

    /// The content of every file beside the store.
    std::vector<std::string> copies() const {
        std::vector<std::string> contents;
        for (const auto& file : host::walk_files(dir.path()))
            if (file != path) contents.push_back(*host::read_file(file));
        return contents;
    }

    test::ScratchDir dir;
    std::filesystem::path path = dir / "config.json";
    test::CapturedLog log;
};

TEST_F(SettingsStoreTest, KeepsOrderAndStampsAndForgetsAllButTheView) {
    auto store = open("");
    ASSERT_TRUE(store.set(keys::preview_mode, "keyframe"));
    ASSERT_TRUE(store.set_stamped(keys::camera_mappings, Json::array({{{"microphone", nullptr}}}), "now"));
    ASSERT_TRUE(store.set(keys::preview_mode, "full"));
    EXPECT_EQ(
        *host::read_file(path),
        "{\n\t\"preview-mode\": \"full\",\n\t\"camera-mappings\": [\n\t\t{\n\t\t\t\"microphone\": null\n\t\t}\n\t],\n"
        "\t\"camera-mappings-lastModified\": \"now\"\n}");

    ASSERT_TRUE(store.forget_all_but_view_keys());
    EXPECT_EQ(json_text(*parse_json(*host::read_file(path))), R"({"preview-mode":"full"})");
    EXPECT_THAT(log.lines(), ElementsAre("[Settings] NoKey"));
}

TEST_F(SettingsStoreTest, KeepsTheCameraListTypedInItsPlaceAndWritesItAsBefore) {
    const auto file = R"({"a":1,"camera-list":[{"hostname":"h","port":554,"name":"n"},null],"b":[2]})";
    ASSERT_TRUE(host::write_file(path, file));
    auto store = open("");
    EXPECT_EQ(store.cameras().at(0).port, "554");
    EXPECT_EQ(json_text(store.get(keys::camera_list)), R"([{"hostname":"h","port":554,"name":"n"},null])");
    ASSERT_TRUE(store.set("b", 3));
    EXPECT_EQ(*host::read_file(path), pretty_json_text(*parse_json(R"({"a":1,"camera-list":)"
                                                                   R"([{"hostname":"h","port":554,"name":"n"},null],)"
                                                                   R"("b":3})")));

    ASSERT_TRUE(store.merge_cameras({{.hostname = "h", .port = "1", .username = "u", .password = "p"}}, "now"));
    EXPECT_EQ(json_text(open("").get(keys::camera_list)),
              R"([{"hostname":"h","port":"1","username":"u","password":"p"},null])");
    EXPECT_EQ(open("").get(keys::stamp_of(keys::camera_list)), "now");
    ASSERT_TRUE(store.set(keys::camera_list, "not a list"));
    EXPECT_TRUE(store.cameras().empty());
    EXPECT_EQ(open("").get(keys::camera_list), "not a list");
    ASSERT_TRUE(store.set(keys::camera_list, Json::array()));
    ASSERT_TRUE(store.forget_all_but_view_keys());
    EXPECT_EQ(*host::read_file(path), "{}");
}

TEST_F(SettingsStoreTest, FallsBackWhereAValueIsUnsetOrOfTheWrongKind) {
    ASSERT_TRUE(host::write_file(path, R"({"a":0,"b":[],"youtube-privacy":5,"club-details":{"_id":7}})"));
    auto store = open("");
    EXPECT_EQ(store.get_or_init("a", "fallback"), "fallback");
    EXPECT_EQ(store.get_or_init("b", "fallback"), Json::array());
    EXPECT_EQ(store.youtube_privacy(), "Private");
    EXPECT_EQ(store.club_id(), std::nullopt);
    EXPECT_EQ(open("").get("a"), "fallback");
}

TEST_F(SettingsStoreTest, ReadsWithoutWriting) {
    const auto store = open();
    EXPECT_EQ(json_text(store.club_details()), R"({"_id":null,"name":"","address":"","location":[]})");
    EXPECT_EQ(store.stream_protocol(), "TCP");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsStoreTest, EncryptsAPlainFileAndItsBackup) {
    const auto plain = R"({"password":"hunter2"})";
    ASSERT_TRUE(host::write_file(path, plain));
    EXPECT_EQ(open().get("password"), "hunter2");
    EXPECT_EQ(open().get("password"), "hunter2");

    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("[Settings] MigratedPlaintext { backup: \"")));
    EXPECT_THAT(*host::read_file(path), Not(HasSubstr("hunter2")));
    ASSERT_THAT(copies(), SizeIs(1));
    EXPECT_EQ(decrypt_store(copies().front(), "key"), plain);
}

// Computed apart from this code, as the files at clubs hold it: PBKDF2 of the key salted with the IV, then AES-256-CBC.
TEST(StoreCipher, WritesTheLayoutOfTheFilesAtClubs) {
    const std::string text = R"({"camera-list":[{"hostname":"10.0.0.1"}]})";
    const auto encrypted = encrypt_store(text, "key", "0123456789abcdef");
    EXPECT_EQ(encrypted.substr(0, store_iv_size + 1), "0123456789abcdef:");
    EXPECT_EQ(hex_encode(encrypted.substr(store_iv_size + 1)),
              "8a95ab06685a3fb33a3dc1f90a0c0892603a17f9d9091410fbf48f64d5042344cbd954c9f292e5005344e92eb700d847");
    EXPECT_EQ(decrypt_store(encrypted, "key"), text);
}

TEST_F(SettingsStoreTest, MovesAsideWhatIsNoStore) {
    const auto good = encrypt_store(R"({"a":1})", "key", iv);
    const struct {
        std::string bytes, key, reason;
    } cases[]{
        {"[1, 2]", "key", "Legacy"},
        {good.substr(0, 17), "key", "Legacy"},
        {good.substr(0, good.size() - 1), "key", "Decrypt"},
        {good, "another key", "Decrypt"},
        {encrypt_store("\xFF", "key", iv), "key", "NotUtf8"},
        {encrypt_store("[]", "key", iv), "key", "not a JSON object"},
        {good, "", "encrypted store but no key in this build"},
    };
    for (const auto& [bytes, key, reason] : cases) {
        std::filesystem::remove_all(dir.path());
        ASSERT_TRUE(host::write_file(path, bytes));
        EXPECT_TRUE(open(key).set("b", 2));
        EXPECT_THAT(log.lines().back(), EndsWith(fmt::format(R"(, reason: "{}" }})", reason)));
        EXPECT_THAT(copies(), ElementsAre(bytes));
    }
}

TEST_F(SettingsStoreTest, NeverSavesOverWhatItCouldNotRead) {
    std::filesystem::create_directory(path);  // reading a folder fails, even for an administrator
    auto store = open();
    std::filesystem::remove(path);
    ASSERT_TRUE(host::write_file(path, "the club's settings"));

    EXPECT_THAT(store.set("a", 1).error(), HasSubstr("config.json could not be read"));
    EXPECT_EQ(store.get("a"), 1);
    EXPECT_EQ(host::read_file(path), "the club's settings");
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("it will not be saved over")));
}

TEST_F(SettingsStoreTest, NeverSavesOverWhatItCouldNotMoveAside) {
    // A name with room for ".tmp-<pid>", but none for ".corrupt-<time>".
    path = dir / std::string(240, 'n');
    ASSERT_TRUE(host::write_file(path, "damaged"));

    EXPECT_THAT(open().set("a", 1).error(), HasSubstr("could not be moved aside"));
    EXPECT_EQ(host::read_file(path), "damaged");
}

}  // namespace
}  // namespace mavlix::store
