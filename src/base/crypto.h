#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace mavlix {

/// From the system's cryptographically secure generator.
std::string random_bytes(std::size_t count);

/// Lower-case letters and digits, each equally likely.
std::string random_id(std::size_t length);

/// A uniform choice from 0 to `bound` - 1.
std::size_t random_below(std::size_t bound);

enum class Hash { Sha1, Sha256, Blake2b512 };

/// The raw digest, not its hexadecimal text.
std::string digest(Hash hash, std::string_view bytes);

/// The digest of bytes that come piece by piece, as from a file too large to hold.
class Hasher {
public:
    explicit Hasher(Hash hash);

    void add(std::string_view bytes);
    std::string finish();

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

/// Whether `signature` is the Ed25519 signature of `message` under the raw 32-byte key.
bool verify_ed25519(std::string_view public_key, std::string_view signature, std::string_view message);

/// Compares in a time that tells nothing of where two secrets differ.
bool secrets_equal(std::string_view a, std::string_view b);

/// The same bytes, typed as C libraries want them.
inline const unsigned char* as_unsigned(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}
inline unsigned char* as_writable_unsigned(std::string& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

}  // namespace mavlix
