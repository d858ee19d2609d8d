#pragma once

#include "base/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// A minisign signature whose trusted comment has been checked against the key, so that the comment can be believed
/// before the package is even fetched. The package itself is checked apart: in the prehashed form by its BLAKE2b-512,
/// so that a package of any size can be checked from its file.
class MinisignSignature {
public:
    /// `signature` is the base64 of the whole ".minisig" file, `public_key` that of the whole ".pub" file.
    static Result<MinisignSignature> read(std::string_view signature, std::string_view public_key);

    const std::string& trusted_comment() const { return trusted_comment_; }
    bool prehashed() const { return prehashed_; }

    /// For the prehashed form only.
    Result<> verify_hash(std::string_view blake2b512) const;

    /// For either form: the whole package.
    Result<> verify_package(std::string_view package) const;

private:
    MinisignSignature(std::string key, std::string seal, bool prehashed, std::string trusted_comment)
        : key_{std::move(key)},
          seal_{std::move(seal)},
          prehashed_{prehashed},
          trusted_comment_{std::move(trusted_comment)} {}

    std::string key_;
    std::string seal_;
    bool prehashed_;
    std::string trusted_comment_;
};

/// Checks a package as minisign does: in its prehashed or its legacy form, with the key's id and the trusted comment.
Result<> verify_minisign(std::string_view package, std::string_view signature, std::string_view public_key);

/// The value of the field "version:" of a trusted comment, whose fields are apart by tabs or blanks.
std::optional<std::string_view> signed_version(std::string_view trusted_comment);

}  // namespace mavlix::core
