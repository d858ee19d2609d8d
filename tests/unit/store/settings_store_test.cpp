/*
 * Opens the settings store on files prepared by each test, and checks the values it gives, the
 * text it writes, the copies it leaves beside the file and its log lines. An empty key means a
 * plain file, any other key an encrypted one. A store reads its file when it is opened and works
 * from memory after that, so tests open it again to see what was saved. What cannot be read is
 * moved aside before anything is saved, and where that fails saving is refused.
 */
#include "store/settings_store.h"

#include "base/encoding.h"
#include "host/files.h"
#include "store/store_cipher.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

#include <functional>

namespace mavlix::store {
namespace {

using namespace ::testing;

// A fixed IV makes the encrypted bytes the same on each run. The byte FF never occurs in UTF-8, so
// these files cannot pass for text.
const std::string iv(store_iv_size, '\xFF');

class SettingsStoreTest : public Test {
protected:
    // Each call makes a new store from the file, while path and log are shared by all stores of a
    // test.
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
    ASSERT_TRUE(store.set_normalized(keys::camera_mappings, Json::array({Json::object()}), "now"));
    ASSERT_TRUE(store.set(keys::preview_mode, "full"));
    // Setting preview-mode a second time keeps its first place. The empty mapping has gained a
    // null microphone, and the stamp follows its key.
    EXPECT_EQ(
        *host::read_file(path),
        "{\n\t\"preview-mode\": \"full\",\n\t\"camera-mappings\": [\n\t\t{\n\t\t\t\"microphone\": null\n\t\t}\n\t],\n"
        "\t\"camera-mappings-lastModified\": \"now\"\n}");

    // The mappings go together with their stamp.
    ASSERT_TRUE(store.forget_all_but_view_keys());
    EXPECT_EQ(json_text(*parse_json(*host::read_file(path))), R"({"preview-mode":"full"})");
    EXPECT_THAT(log.lines(), ElementsAre("[Settings] NoKey"));
}

TEST_F(SettingsStoreTest, TheAccessorsStoreDefaultsAndNormaliseTheMappingsInOnePlace) {
    using Read = std::function<Json(SettingsStore&)>;
    const Read mappings = [](SettingsStore& store) { return store.camera_mappings(); };
    // Builds a step that stores a value as it stands and then reads, if a read is given. The
    // lambda captures by copy because it outlives this call.
    const auto set_then = [](std::string_view key, const char* value, Read read) -> Read {
        return [=](SettingsStore& store) {
            EXPECT_TRUE(store.set(key, *parse_json(value)));  // as the settings sync stores the backend's copy
            return read ? read(store) : Json();
        };
    };
    // Mappings are normalised when they are read or set through set_normalized, and a read writes
    // the file only if that changed something. A gain of 2 is stored by set as it is, and the next
    // read turns it into 1 and adds a delay of 0. A delay of "9" becomes the number 9, with a gain
    // of 0.75 filled in. The order of the members inside a microphone does not count as a change.
    const struct {
        const char* stored;  ///< Null for no file.
        Read read;
        const char *gives, *file;  ///< The file null when it is not to be written.
    } cases[]{
        {nullptr, [](SettingsStore& store) { return store.club_details(); },
         R"({"_id":null,"name":"","address":"","location":[]})",
         R"({"club-details":{"_id":null,"name":"","address":"","location":[]}})"},
        {R"({"club-details":{"_id":"c"}})", [](SettingsStore& store) { return store.club_details(); }, R"({"_id":"c"})",
         nullptr},
        {R"({"a":1})", mappings, "[]", R"({"a":1,"camera-mappings":[]})"},
        {R"({"camera-mappings":0})", mappings, "[]", R"({"camera-mappings":[]})"},
        {R"({"camera-mappings":[{},7]})", mappings, R"([{"microphone":null},7])",
         R"({"camera-mappings":[{"microphone":null},7]})"},
        {R"({"camera-mappings":[{"microphone":{"gain":1.0,"delayMs":0}}]})", mappings,
         R"([{"microphone":{"gain":1,"delayMs":0}}])",
         R"({"camera-mappings":[{"microphone":{"gain":1,"delayMs":0}}]})"},
        {R"({"camera-mappings":[{"microphone":{"delayMs":0,"gain":1}}]})", mappings,
         R"([{"microphone":{"delayMs":0,"gain":1}}])", nullptr},
        {"{}", set_then(keys::camera_mappings, R"([{"microphone":{"gain":2}}])", nullptr), "null",
         R"({"camera-mappings":[{"microphone":{"gain":2}}]})"},
        {R"({"camera-mappings":[{"microphone":{"gain":2}}]})", mappings, R"([{"microphone":{"gain":1,"delayMs":0}}])",
         R"({"camera-mappings":[{"microphone":{"gain":1,"delayMs":0}}]})"},
        {R"({"stream-protocol":"TCP","b":2})",
         [](SettingsStore& store) {
             EXPECT_TRUE(store.set_normalized(keys::stream_protocol, " UDP", "t"));
             EXPECT_TRUE(
                 store.set_normalized(keys::camera_mappings, *parse_json(R"([{"microphone":{"delayMs":"9"}}])"), "u"));
             return Json();
         },
         "null",
         R"({"stream-protocol":" UDP","b":2,"stream-protocol-lastModified":"t",)"
         R"("camera-mappings":[{"microphone":{"delayMs":9,"gain":0.75}}],"camera-mappings-lastModified":"u"})"},
    };
    for (const auto& [stored, read, gives, file] : cases) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        if (stored) ASSERT_TRUE(host::write_file(path, stored));
        auto store = open("");
        if (stored) std::filesystem::remove(path);  // so that any write shows
        EXPECT_EQ(json_text(read(store)), gives) << (stored ? stored : "no file");
        if (file)
            EXPECT_EQ(json_text(*parse_json(host::read_file(path).value_or("missing"))), file) << gives;
        else
            EXPECT_FALSE(std::filesystem::exists(path)) << gives;
    }
}

TEST_F(SettingsStoreTest, FallsBackWhereAValueIsUnsetOrOfTheWrongKind) {
    ASSERT_TRUE(host::write_file(path, R"({"a":0,"b":[],"youtube-privacy":5,"club-details":{"_id":7}})"));
    auto store = open("");
    // A stored 0 counts as unset and is replaced, while an empty array is kept although the
    // fallback is a string.
    EXPECT_EQ(store.get_or_init("a", "fallback"), "fallback");
    EXPECT_EQ(store.get_or_init("b", "fallback"), Json::array());
    EXPECT_EQ(store.youtube_privacy(), "Private");
    EXPECT_EQ(store.club_id(), std::nullopt);
    // Opened anew, so the fallback must have reached the file and not just the memory.
    EXPECT_EQ(open("").get("a"), "fallback");
}

TEST_F(SettingsStoreTest, TheTypedGettersReadWithoutWriting) {
    // The store is const and there is no file. The defaults must be returned without one being
    // created.
    const auto store = open();
    EXPECT_EQ(store.stream_protocol(), "TCP");
    EXPECT_EQ(store.youtube_privacy(), "Private");
    EXPECT_EQ(store.club_id(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsStoreTest, EncryptsAPlainFileAndItsBackup) {
    const auto plain = R"({"password":"hunter2"})";
    ASSERT_TRUE(host::write_file(path, plain));
    EXPECT_EQ(open().get("password"), "hunter2");
    // The second open reads the encrypted file. One log line and one copy after both show that the
    // change was made once.
    EXPECT_EQ(open().get("password"), "hunter2");

    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("[Settings] MigratedPlaintext { backup: \"")));
    EXPECT_THAT(*host::read_file(path), Not(HasSubstr("hunter2")));
    ASSERT_THAT(copies(), SizeIs(1));
    // The backup is encrypted with the same key, so the password is not left in plain text beside
    // the store.
    EXPECT_EQ(decrypt_store(copies().front(), "key"), plain);
}

// Computed apart from this code, as the files at clubs hold it: PBKDF2 of the key salted with the IV, then AES-256-CBC.
TEST(StoreCipher, WritesTheLayoutOfTheFilesAtClubs) {
    const std::string text = R"({"camera-list":[{"hostname":"10.0.0.1"}]})";
    const auto encrypted = encrypt_store(text, "key", "0123456789abcdef");
    // The IV stands unencrypted at the front, 16 bytes and a colon, because it is needed to derive
    // the key for reading.
    EXPECT_EQ(encrypted.substr(0, store_iv_size + 1), "0123456789abcdef:");
    // The text has 41 bytes and is padded to three AES blocks of 16, which makes 48 bytes or 96
    // hex digits.
    EXPECT_EQ(hex_encode(encrypted.substr(store_iv_size + 1)),
              "8a95ab06685a3fb33a3dc1f90a0c0892603a17f9d9091410fbf48f64d5042344cbd954c9f292e5005344e92eb700d847");
    EXPECT_EQ(decrypt_store(encrypted, "key"), text);
}

TEST_F(SettingsStoreTest, MovesAsideWhatIsNoStore) {
    const auto good = encrypt_store(R"({"a":1})", "key", iv);
    // Each case fails one step later or differently: plain text that is no object, an IV and colon
    // with nothing after them (17 bytes), a last block one byte short, a wrong key, and contents
    // that decrypt but are not UTF-8 or not an object. The fixed IV matters for the wrong key, as
    // its padding could otherwise come out valid by chance.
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
        // The folder was removed with all earlier copies, and write_file makes it again.
        ASSERT_TRUE(host::write_file(path, bytes));
        // Saving must work after the move, and the copy must hold the old bytes unchanged.
        EXPECT_TRUE(open(key).set("b", 2));
        EXPECT_THAT(log.lines().back(), EndsWith(fmt::format(R"(, reason: "{}" }})", reason)));
        EXPECT_THAT(copies(), ElementsAre(bytes));
    }
}

TEST_F(SettingsStoreTest, NeverSavesOverWhatItCouldNotRead) {
    std::filesystem::create_directory(path);  // reading a folder fails, even for an administrator
    auto store = open();
    // The store met a folder when it opened. A readable file put there later must not lift the
    // refusal, since the store never saw its contents.
    std::filesystem::remove(path);
    ASSERT_TRUE(host::write_file(path, "the club's settings"));

    EXPECT_THAT(store.set("a", 1).error(), HasSubstr("config.json could not be read"));
    // The value is refused for the file but still holds in memory for this run.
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
