/*
 * Turns the settings text into its encrypted form and back. Both directions run through
 * run_cipher, which derives the AES key anew from the store key and the IV at each call, so
 * decryption works only with the same pair; that is why the IV travels in front of the ciphertext.
 * Encryption hands its failures to ensure, while decryption returns an error value, testing the
 * layout first, then the cipher, then the text.
 */
#include "store/store_cipher.h"

#include "base/crypto.h"
#include "base/panic.h"
#include "base/text.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace mavlix::store {
namespace {

constexpr char separator = ':';
constexpr int block_size = 16;
constexpr int cipher_key_size = 32;
constexpr int derivation_rounds = 10'000;

// The values are the ones EVP_CipherInit takes for its direction argument, so they must stay 0 and
// 1.
enum class Direction { Decrypt = 0, Encrypt = 1 };

std::string derive_cipher_key(std::string_view key, std::string_view iv) {
    // The salt can differ from the IV in length, since bytes that are not UTF-8 get replaced;
    // hence its own size is passed on.
    const auto salt = to_valid_utf8(iv);
    std::string derived(cipher_key_size, '\0');
    ensure(PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), as_unsigned(salt), static_cast<int>(salt.size()),
                             derivation_rounds, EVP_sha512(), cipher_key_size, as_writable_unsigned(derived)) == 1,
           "key derivation failed");
    return derived;
}

/// Writes `input` through the cipher to `out`, which may be where `input` is, and says how many bytes came out: up to
/// a block more.
std::optional<std::size_t> run_cipher(Direction direction, std::string_view input, char* out, std::string_view key,
                                      std::string_view iv) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher{EVP_CIPHER_CTX_new(),
                                                                                 EVP_CIPHER_CTX_free};
    const auto cipher_key = derive_cipher_key(key, iv);
    auto* const written = reinterpret_cast<unsigned char*>(out);
    int body = 0;
    int tail = 0;
    // Each call runs only if the one before succeeded. Encrypting 20 bytes, the update writes 16
    // and the final call a padded block of 16 behind them, 32 in all. When decrypting, the final
    // call is where bad padding shows.
    if (EVP_CipherInit(cipher.get(), EVP_aes_256_cbc(), as_unsigned(cipher_key), as_unsigned(iv),
                       std::to_underlying(direction)) != 1 ||
        EVP_CipherUpdate(cipher.get(), written, &body, as_unsigned(input), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(cipher.get(), written + body, &tail) != 1)
        return std::nullopt;
    return static_cast<std::size_t>(body + tail);
}

}  // namespace

std::string_view name_of(StoreCryptoError error) {
    switch (error) {
    case StoreCryptoError::Legacy: return "Legacy";
    case StoreCryptoError::Decrypt: return "Decrypt";
    case StoreCryptoError::NotUtf8: return "NotUtf8";
    }
    // The switch covers every enumerator, so a new one needs its case above.
    std::unreachable();
}

std::string encrypt_store(std::string text, std::string_view key, std::string_view iv) {
    ensure(iv.size() == store_iv_size, "the IV has the wrong size");
    // In the text's own bytes, which may be the whole store with its longest lists: the IV and the separator go in
    // front, and the cipher runs in place behind them.
    constexpr auto prefix = store_iv_size + 1;
    const auto size = text.size();
    // A text of 20 bytes grows to 17 + 20 + 16 = 53 and is cut back to 17 + 32 = 49 afterwards.
    // Resizing may move the buffer, so pointers into it are taken only after this.
    text.resize(prefix + size + block_size);
    // The two ranges overlap once the text is longer than the prefix, which memcpy does not allow.
    std::memmove(text.data() + prefix, text.data(), size);
    iv.copy(text.data(), store_iv_size);
    text[store_iv_size] = separator;
    const auto encrypted = run_cipher(Direction::Encrypt, {text.data() + prefix, size}, text.data() + prefix, key, iv);
    ensure(encrypted.has_value(), "encryption failed");
    text.resize(prefix + *encrypted);
    return text;
}

std::expected<std::string, StoreCryptoError> decrypt_store(std::string_view bytes, std::string_view key) {
    // The size is tested first, so that the index is in range. Even an empty text encrypts to a
    // whole block of padding.
    if (bytes.size() <= store_iv_size + 1 || bytes[store_iv_size] != separator)
        return std::unexpected{StoreCryptoError::Legacy};
    const auto ciphertext = bytes.substr(store_iv_size + 1);
    std::string text(ciphertext.size() + block_size, '\0');
    const auto decrypted = run_cipher(Direction::Decrypt, ciphertext, text.data(), key, bytes.substr(0, store_iv_size));
    if (!decrypted) return std::unexpected{StoreCryptoError::Decrypt};
    text.resize(*decrypted);
    // Another key can by chance leave valid padding, so text that came through the cipher may
    // still be garbage.
    if (!is_valid_utf8(text)) return std::unexpected{StoreCryptoError::NotUtf8};
    return text;
}

}  // namespace mavlix::store
