/*
 * Handles text as views of bytes that may or may not be valid UTF-8. One decoder takes a character
 * or an ill-formed run from the front, and trimming, validation, repair and cutting by characters
 * all step through the text with it. Trimming, splitting and cutting return views into the
 * caller's text, which must outlive them.
 */
#include "base/text.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix {
namespace {

/// One step through UTF-8: a character, or a maximal ill-formed subsequence.
struct Decoded {
    std::size_t length;
    std::optional<char32_t> character;
};

// Needs at least one byte. The length it returns is at least 1, even for ill-formed input, so
// loops that advance by it come to an end.
Decoded decode_first(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80) return {1, lead};
    // Continuation bytes and leads that can begin no well-formed character are passed over one at
    // a time.
    if (lead < 0xC2 || lead > 0xF4) return {1, std::nullopt};

    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The second byte's range rules out overlong forms, surrogates and values beyond U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 82 AC
    // the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t character = lead & (0x7FU >> length);
    // The narrowed range holds for the second byte alone; the later ones take the full
    // continuation range.
    for (std::size_t i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
        if (i == bytes.size()) return {i, std::nullopt};
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The offending byte is left out of the length, as it may begin a character of its own: E2
        // 82 41 gives a bad run of 2, then A.
        if (byte < low || byte > high) return {i, std::nullopt};
        character = character << 6U | (byte & 0x3FU);
    }
    return {length, character};
}

bool is_white_space(const Decoded& decoded) {
    constexpr std::u32string_view scattered = U" \u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000";
    // An ill-formed run counts as NUL, which is not white space, so trimming stops at it.
    const char32_t c = decoded.character.value_or(0);
    return (c >= U'\t' && c <= U'\r') || (c >= 0x2000 && c <= 0x200A) || scattered.contains(c);
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string_view trim_start(std::string_view text) {
    while (!text.empty()) {
        const auto first = decode_first(text);
        if (!is_white_space(first)) break;
        text.remove_prefix(first.length);
    }
    return text;
}

std::string_view trim_end(std::string_view text) {
    while (!text.empty()) {
        auto start = text.size() - 1;
        while (start > 0 && is_continuation(text[start])) --start;
        const auto last = decode_first(text.substr(start));
        // The decoded piece must reach the very end. In a space followed by a stray 0x80, the step
        // back lands on the space, whose length of 1 falls short, and nothing is trimmed.
        if (start + last.length != text.size() || !is_white_space(last)) break;
        text.remove_suffix(last.length);
    }
    return text;
}

// Changes ASCII letters only, byte for byte, so the length stays the same and multi-byte
// characters are untouched.
std::string to_lower(std::string_view text) {
    std::string lowered{text};
    std::ranges::transform(lowered, lowered.begin(), lower);
    return lowered;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, {}, lower, lower); }

// Gives one piece more than there are separators, empty ones included, so the result is never
// empty, even for empty text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    auto lines = split(text, '\n');
    // A final line feed ends the last line and does not begin another. Empty text gives no lines
    // at all.
    if (lines.back().empty()) lines.pop_back();
    for (auto& line : lines)
        if (line.ends_with('\r')) line.remove_suffix(1);
    return lines;
}

std::string join(std::span<const std::string> pieces, std::string_view separator) {
    std::string joined;
    for (const auto& piece : pieces) {
        // The first piece is told by its address, not by whether anything was joined yet, so an
        // empty first piece still gets its separator.
        if (&piece != pieces.data()) joined += separator;
        joined += piece;
    }
    return joined;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    // An empty pattern would match forever without advancing, so it leaves the text unchanged.
    // Replacements are not searched again: replacing aa by a in aaa gives aa.
    for (auto at = text.find(from); !from.empty() && at != std::string_view::npos; at = text.find(from)) {
        replaced.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    replaced += text;
    return replaced;
}

std::optional<double> parse_double(std::string_view text) {
    // from_chars accepts no plus sign, so one is dropped. It stays before a minus, which makes +-1
    // fail instead of being read as -1.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    double value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: 1.5x, empty text and a value out of range all give
    // none. The words inf and nan do parse.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto first = decode_first(bytes);
        if (!first.character) return false;
        bytes.remove_prefix(first.length);
    }
    return true;
}

std::size_t utf8_sequence_length(std::string_view text) {
    if (text.empty()) return 0;
    const auto first = decode_first(text);
    return first.character ? first.length : 0;
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string valid;
    valid.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto first = decode_first(bytes);
        // A whole ill-formed run becomes a single replacement character, which can take more bytes
        // than the run did.
        valid += first.character ? bytes.substr(0, first.length) : "\uFFFD";
        bytes.remove_prefix(first.length);
    }
    return valid;
}

std::size_t count_characters(std::string_view text) {
    // Counts the bytes that are not continuations: a 2-byte and a 3-byte character make 5 - 3 = 2.
    return text.size() - static_cast<std::size_t>(std::ranges::count_if(text, is_continuation));
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // An ill-formed run uses up one of the count, like a character.
    for (; count > 0 && end < text.size(); --count) end += decode_first(text.substr(end)).length;
    return text.substr(0, end);
}

std::string escape_controls(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += is_control(c) ? fmt::format("\\u{{{:x}}}", static_cast<int>(c)) : std::string{c};
        }
    }
    return escaped;
}

std::string peer_text(std::string_view text, std::size_t longest) {
    // The limit applies before escaping, so the result can hold more characters than that.
    const auto kept = first_characters(text, longest);
    return escape_controls(kept) + (kept.size() < text.size() ? "\u2026" : "");
}

std::string debug_quoted(std::string_view text) {
    // Backslashes are doubled first; later they would also double those added for quotes and
    // control characters.
    return '"' + escape_controls(replace_all(replace_all(text, "\\", "\\\\"), "\"", "\\\"")) + '"';
}

}  // namespace mavlix
