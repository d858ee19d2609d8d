#pragma once

#include "base/json.h"
#include "base/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mavlix::store {

namespace outcome {

/// The file was plain text. It is encrypted now, and so is the copy kept of it.
struct MigratedPlaintext {
    std::filesystem::path backup;
};

/// The file was no store, and was moved aside.
struct Corrupt {
    std::filesystem::path moved_to;
    std::string reason;
};

/// The station has no store key, so the file is plain text.
struct NoKey {};

/// A step of opening failed.
struct Failed {
    std::string what;
};

}  // namespace outcome

/// Something worth a warning that opening the store met.
using StoreLoadOutcome = std::variant<outcome::MigratedPlaintext, outcome::Corrupt, outcome::NoKey, outcome::Failed>;

std::string to_text(const StoreLoadOutcome& note);

/// "config.json" on disk. Invariants:
/// - It holds the whole of one save, never a part, and only its owner can read it.
/// - A file that could not be read is never written over: it is moved aside, or else every save is refused.
class SettingsFile {
public:
    struct Loaded {
        Json values = Json::object();
        std::vector<StoreLoadOutcome> notes;
    };

    /// With an empty key the file is plain JSON.
    SettingsFile(std::filesystem::path path, std::string key) : path_{std::move(path)}, key_{std::move(key)} {}

    /// Never fails: at worst the values are empty, and the notes say why.
    Loaded load();

    /// Writes the store's text, as `pretty_json_text` gives it.
    Result<> save(std::string text) const;
    /// A value would be taken for its text, which only a JSON string has.
    Result<> save(const Json& values) const = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    Result<> write(const std::filesystem::path& to, std::string text) const;
    Result<Json> decrypt(std::string_view bytes) const;
    StoreLoadOutcome migrate(std::string_view original, const Json& values) const;
    StoreLoadOutcome move_aside(std::string reason);
    StoreLoadOutcome refuse_saves(std::string reason);

    std::filesystem::path path_;
    std::string key_;
    std::optional<std::string> refusal_;
};

}  // namespace mavlix::store
