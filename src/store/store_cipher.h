#pragma once

#include <expected>
#include <string>
#include <string_view>

// The encrypted form of the settings file: 16 bytes of IV, a ':', then AES-256-CBC with PKCS#7 padding.
// The cipher key is PBKDF2-HMAC-SHA512 of the store key, 10,000 rounds, salted with the IV read as lossy UTF-8.
// Files at clubs fix every one of these choices.
namespace mavlix::store {

inline constexpr std::size_t store_iv_size = 16;

enum class StoreCryptoError {
    Legacy,   ///< not this layout at all
    Decrypt,  ///< cut short, damaged, or written under another key
    NotUtf8,
};

std::string_view name_of(StoreCryptoError error);

std::string encrypt_store(std::string text, std::string_view key, std::string_view iv);

std::expected<std::string, StoreCryptoError> decrypt_store(std::string_view bytes, std::string_view key);

}  // namespace mavlix::store
