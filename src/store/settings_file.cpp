/*
 * Loads the settings from one file and writes them back, encrypted when there is a key. Loading
 * tries the bytes as plain JSON first and then as an encrypted store; plain text found while a key
 * is set is backed up and rewritten encrypted. Content that is neither is renamed out of the way.
 * If the file cannot be read or renamed, a refusal is kept that makes later saves fail, so load
 * must run before the first save.
 */
#include "store/settings_file.h"

#include "base/clock.h"
#include "base/crypto.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "host/files.h"
#include "store/store_cipher.h"

namespace mavlix::store {
namespace {

using namespace outcome;

// Valid JSON of another kind, such as [1], is an error too, so load does not take it for a store.
Result<Json> parse_store_object(std::string_view text) {
    auto values = parse_json(text);
    if (values && !values->is_object()) return fail("not a JSON object");
    return values;
}

// Appends to the file name itself, as in "config.json.backup-1700000000000"; the time in
// milliseconds keeps copies apart.
std::filesystem::path stamped(std::filesystem::path path, std::string_view kind) {
    path += fmt::format(".{}-{}", kind, unix_ms(wall_now()));
    return path;
}

}  // namespace

std::string to_text(const StoreLoadOutcome& note) {
    return std::visit(Overloaded{
                          [](const MigratedPlaintext& migrated) {
                              return fmt::format("MigratedPlaintext {{ backup: {} }}",
                                                 debug_quoted(migrated.backup.string()));
                          },
                          [](const Corrupt& corrupt) {
                              return fmt::format("Corrupt {{ moved_to: {}, reason: {} }}",
                                                 debug_quoted(corrupt.moved_to.string()), debug_quoted(corrupt.reason));
                          },
                          [](const NoKey&) -> std::string { return "NoKey"; },
                          [](const Failed& failed) { return failed.what; },
                      },
                      note);
}

SettingsFile::Loaded SettingsFile::load() {
    Loaded loaded;
    if (key_.empty()) loaded.notes.emplace_back(NoKey{});

    const auto bytes = host::read_file(path_);
    if (!bytes) {
        // A missing file is an ordinary first start with empty values. After any other error the
        // file may still hold good settings, so saves are refused.
        if (bytes.error() != std::errc::no_such_file_or_directory)
            loaded.notes.push_back(refuse_saves(fmt::format("could not be read ({})", bytes.error().message())));
        return loaded;
    }
    // A blank file counts as an empty store: it is not moved aside, and the next save replaces it.
    if (bytes->find_first_not_of("\t\n\r ") == std::string::npos) return loaded;

    if (auto plain = parse_store_object(trim(*bytes))) {
        loaded.values = std::move(*plain);
        // Works from the bytes as read, while the values are already loaded, so a failed migration
        // costs a note but no settings.
        if (!key_.empty()) loaded.notes.push_back(migrate(*bytes, loaded.values));
    } else if (auto decrypted = decrypt(*bytes)) {
        loaded.values = std::move(*decrypted);
    } else {
        loaded.notes.push_back(move_aside(std::move(decrypted.error())));
    }
    return loaded;
}

Result<> SettingsFile::save(std::string text) const {
    // Nothing clears the refusal, so it holds for as long as this object lives.
    if (refusal_) return fail(*refusal_);
    return write(path_, std::move(text));
}

Result<> SettingsFile::write(const std::filesystem::path& to, std::string text) const {
    // The IV is drawn anew for each write. The backup made by migrate passes through here too, and
    // so is encrypted like the store.
    const auto content =
        key_.empty() ? std::move(text) : encrypt_store(std::move(text), key_, random_bytes(store_iv_size));
    if (const auto written = host::write_file_atomically(to, content, host::File::Mode::CreatePrivate); !written)
        return fail(written.error().message());
    return {};
}

Result<Json> SettingsFile::decrypt(std::string_view bytes) const {
    if (key_.empty()) return fail("encrypted store but no key in this build");
    const auto text = decrypt_store(bytes, key_);
    if (!text) return fail(std::string{name_of(text.error())});
    return parse_store_object(*text);
}

StoreLoadOutcome SettingsFile::migrate(std::string_view original, const Json& values) const {
    // The backup comes first: if it fails, the plain file is left untouched and the next load
    // tries again.
    auto backup = stamped(path_, "backup");
    if (const auto copied = write(backup, std::string{trim(original)}); !copied)
        return Failed{
            fmt::format("Could not back up the plain-text store, so it is not encrypted yet: {}", copied.error())};
    if (const auto saved = save(pretty_json_text(values)); !saved)
        return Failed{fmt::format("Could not encrypt the plain-text store: {}", saved.error())};
    return MigratedPlaintext{std::move(backup)};
}

StoreLoadOutcome SettingsFile::move_aside(std::string reason) {
    auto moved_to = stamped(path_, "corrupt");
    // Once renamed, nothing is left at path_, so later saves may create a new file there.
    if (const auto moved = host::rename_durably(path_, moved_to); !moved)
        return refuse_saves(
            fmt::format("is no store ({}) and could not be moved aside ({})", reason, moved.error().message()));
    return Corrupt{std::move(moved_to), std::move(reason)};
}

StoreLoadOutcome SettingsFile::refuse_saves(std::string reason) {
    // The same text serves as the note for the log and as the error of each later save.
    refusal_ = fmt::format("{} {}; it will not be saved over", path_.filename().string(), reason);
    return Failed{*refusal_};
}

}  // namespace mavlix::store
