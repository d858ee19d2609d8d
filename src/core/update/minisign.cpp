#include "core/update/minisign.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/text.h"

#include <vector>

namespace mavlix::core {
namespace {

constexpr std::string_view legacy_algorithm = "Ed";
constexpr std::string_view prehashed_algorithm = "ED";
constexpr std::string_view trusted_comment_label = "trusted comment: ";
constexpr std::string_view version_label = "version:";
constexpr std::size_t key_id_size = 8;
constexpr std::size_t key_size = 32;
constexpr std::size_t signature_size = 64;

/// The second line of a key or signature file; the first is a comment that nobody signed.
struct Blob {
    std::string algorithm;
    std::string key_id;
    std::string body;
};

std::optional<Blob> read_blob(const std::vector<std::string_view>& lines, std::size_t body_size) {
    constexpr auto header_size = legacy_algorithm.size() + key_id_size;
    const auto bytes = lines.size() > 1 ? base64_decode(trim(lines[1])) : std::nullopt;
    if (!bytes || bytes->size() != header_size + body_size) return std::nullopt;
    return Blob{bytes->substr(0, legacy_algorithm.size()), bytes->substr(legacy_algorithm.size(), key_id_size),
                bytes->substr(header_size)};
}

}  // namespace

Result<MinisignSignature> MinisignSignature::read(std::string_view signature, std::string_view public_key) {
    const auto key_file = base64_decode(trim(public_key)).value_or("");
    const auto key = read_blob(split_lines(key_file), key_size);
    if (!key || key->algorithm != legacy_algorithm) return fail("the public key is malformed");

    const auto signature_file = base64_decode(trim(signature)).value_or("");
    const auto lines = split_lines(signature_file);
    const auto seal = read_blob(lines, signature_size);
    if (!seal || lines.size() < 4 || !lines[2].starts_with(trusted_comment_label))
        return fail("the signature is malformed");
    const bool prehashed = seal->algorithm == prehashed_algorithm;
    if (!prehashed && seal->algorithm != legacy_algorithm) return fail("the signature is of an unknown kind");
    if (seal->key_id != key->key_id) return fail("the package was signed with another key");

    auto comment = std::string{lines[2].substr(trusted_comment_label.size())};
    if (!verify_ed25519(key->body, base64_decode(trim(lines[3])).value_or(""), seal->body + comment))
        return fail("the signature's trusted comment was changed");
    return MinisignSignature{key->body, seal->body, prehashed, std::move(comment)};
}

Result<> MinisignSignature::verify_hash(std::string_view blake2b512) const {
    if (!prehashed_ || !verify_ed25519(key_, seal_, blake2b512))
        return fail("the package does not match its signature");
    return {};
}

Result<> MinisignSignature::verify_package(std::string_view package) const {
    if (prehashed_) return verify_hash(digest(Hash::Blake2b512, package));
    if (!verify_ed25519(key_, seal_, package)) return fail("the package does not match its signature");
    return {};
}

Result<> verify_minisign(std::string_view package, std::string_view signature, std::string_view public_key) {
    const auto read = MinisignSignature::read(signature, public_key);
    if (!read) return fail(read.error());
    return read->verify_package(package);
}

std::optional<std::string_view> signed_version(std::string_view trusted_comment) {
    for (std::size_t start = 0; start < trusted_comment.size();) {
        const auto end = std::min(trusted_comment.find_first_of(" \t", start), trusted_comment.size());
        if (const auto field = trusted_comment.substr(start, end - start); field.starts_with(version_label))
            return field.substr(version_label.size());
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace mavlix::core
