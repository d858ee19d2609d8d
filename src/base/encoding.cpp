/*
 * Writes bytes as hexadecimal, base64 or percent-escaped text, and reads the last two back. The
 * functions keep no state and share only the base64 alphabet. The decoders treat bad input
 * differently: `base64_decode` gives none, while `percent_decode` copies a malformed escape
 * through unchanged.
 */
#include "base/encoding.h"

#include "base/text.h"

#include <fmt/core.h>

#include <cstdint>

namespace mavlix {
namespace {

// A character's position is its 6-bit value, for encoding and decoding alike. "=" is absent, so
// misplaced padding is refused.
constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string hex_encode(std::string_view bytes) {
    std::string hex;
    // Without the cast, bytes above 0x7F would be negative where `char` is signed.
    for (const char byte : bytes) hex += fmt::format("{:02x}", static_cast<std::uint8_t>(byte));
    return hex;
}

std::string base64_encode(std::string_view bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const auto group = bytes.substr(at, 3);
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 3; ++i)
            bits = bits << 8U | (i < group.size() ? static_cast<std::uint8_t>(group[i]) : 0U);
        // A group of n bytes gives n + 1 digits, and "=" fills the rest: "Ma" becomes "TWE=".
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= group.size() ? base64_alphabet[bits >> (18 - 6 * i) & 0x3FU] : '=';
    }
    return text;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    for (int padding = 0; padding < 2 && text.ends_with('='); ++padding) text.remove_suffix(1);

    std::string bytes;
    std::uint32_t bits = 0;
    // Counts the bits not yet written out. "TWE" brings 18 bits: two bytes leave, and the last 2
    // bits are dropped.
    unsigned held = 0;
    for (const char digit : text) {
        const auto value = base64_alphabet.find(digit);
        if (value == std::string_view::npos) return std::nullopt;
        // Bits already written are not cleared; they shift out at the top, and the cast to `char`
        // below keeps only the low eight.
        bits = bits << 6U | static_cast<std::uint32_t>(value);
        held += 6;
        if (held < 8) continue;
        held -= 8;
        bytes += static_cast<char>(bits >> held);
    }
    return bytes;
}

std::string percent_encode(std::string_view text, std::string_view also_keep) {
    std::string encoded;
    for (const char c : text) {
        const bool kept = is_alphanumeric(c) || also_keep.contains(c);
        encoded += kept ? std::string{c} : fmt::format("%{:02X}", static_cast<std::uint8_t>(c));
    }
    return encoded;
}

std::string percent_decode(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        // Checking the first digit keeps a sign, as in "%+5", from being read as part of a number.
        const bool escaped = text.size() >= 3 && text[0] == '%' && is_alphanumeric(text[1]);
        const auto byte = escaped ? parse_integer<std::uint8_t>(text.substr(1, 2), 16) : std::nullopt;
        // "%41" gives "A" and moves on by three; "%zz" gives just "%" and moves on by one.
        decoded += byte ? static_cast<char>(*byte) : text[0];
        text.remove_prefix(byte ? 3 : 1);
    }
    return decoded;
}

}  // namespace mavlix
