/*
 * Wraps OpenSSL for random values, digests, signatures and the comparison of secrets. Random ids
 * are drawn through `random_below`, which takes its bits from `random_bytes`, and `secrets_equal`
 * rests on `digest`. A failing generator or hash is caught by `ensure`, whereas `verify_ed25519`
 * answers false for a failure as for a wrong signature. A `Hasher` holds the state between calls:
 * `add` as often as needed, then `finish` once.
 */
#include "base/crypto.h"

#include "base/panic.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace mavlix {
namespace {

// The algorithms belong to OpenSSL and are not freed. A new `Hash` needs its case here, because
// falling out of the switch is undefined behaviour.
const EVP_MD* algorithm_of(Hash hash) {
    switch (hash) {
    case Hash::Sha1: return EVP_sha1();
    case Hash::Sha256: return EVP_sha256();
    case Hash::Blake2b512: return EVP_blake2b512();
    }
    std::unreachable();
}

}  // namespace

std::string random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    // `RAND_bytes` takes an `int`, so `count` must fit in one.
    ensure(RAND_bytes(as_writable_unsigned(bytes), static_cast<int>(count)) == 1, "the random generator failed");
    return bytes;
}

// `bound` must not be 0, as the remainder would be undefined.
std::size_t random_below(std::size_t bound) {
    // Against 64 bits, the remainder's bias is far too small to observe.
    std::uint64_t bits{};
    std::memcpy(&bits, random_bytes(sizeof bits).data(), sizeof bits);
    return bits % bound;
}

std::string random_id(std::size_t length) {
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string id(length, '\0');
    // Each character draws 8 fresh bytes. Of the 36 positions, 0 to 25 are letters, and 26 is "0".
    for (char& c : id) c = alphabet[random_below(alphabet.size())];
    return id;
}

std::string digest(Hash hash, std::string_view bytes) {
    std::string sum(EVP_MAX_MD_SIZE, '\0');
    unsigned length = 0;
    ensure(EVP_Digest(bytes.data(), bytes.size(), as_writable_unsigned(sum), &length, algorithm_of(hash), nullptr) == 1,
           "hashing failed");
    // The buffer has room for the longest digest and is cut to the real length, such as 20 bytes
    // for SHA-1 or 32 for SHA-256.
    sum.resize(length);
    return sum;
}

Hasher::Hasher(Hash hash) : context_{EVP_MD_CTX_new(), EVP_MD_CTX_free} {
    ensure(context_ && EVP_DigestInit_ex(context_.get(), algorithm_of(hash), nullptr) == 1, "hashing failed");
}

// Where the pieces are split makes no difference: "ab" then "c" hashes as "abc".
void Hasher::add(std::string_view bytes) {
    ensure(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) == 1, "hashing failed");
}

// Ends the computation: the context is not set up again, so nothing may be added afterwards.
std::string Hasher::finish() {
    std::string sum(EVP_MAX_MD_SIZE, '\0');
    unsigned length = 0;
    ensure(EVP_DigestFinal_ex(context_.get(), as_writable_unsigned(sum), &length) == 1, "hashing failed");
    sum.resize(length);
    return sum;
}

bool verify_ed25519(std::string_view public_key, std::string_view signature, std::string_view message) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, as_unsigned(public_key), public_key.size()),
        EVP_PKEY_free};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
    // A key of the wrong length gives a null `key` and thus false. No digest is named because
    // Ed25519 does its own hashing. OpenSSL may report errors with values other than 0, hence the
    // comparison with 1.
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), as_unsigned(signature), signature.size(), as_unsigned(message),
                            message.size()) == 1;
}

bool secrets_equal(std::string_view a, std::string_view b) {
    // Comparing digests hides the lengths as well.
    const auto first = digest(Hash::Sha256, a);
    const auto second = digest(Hash::Sha256, b);
    // Both digests have 32 bytes, so the comparison stays within both buffers whatever the lengths
    // of `a` and `b`.
    return CRYPTO_memcmp(first.data(), second.data(), first.size()) == 0;
}

}  // namespace mavlix
