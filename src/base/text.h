#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every text is UTF-8. Case is folded for ASCII letters only.
namespace mavlix {

/// Without Unicode white space at both ends, at the start, or at the end.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

std::string to_lower(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alphanumeric(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

/// Whether the text is one word that a command line or an address can carry as it is.
constexpr bool is_one_word(std::string_view text) {
    return !text.empty() && std::ranges::none_of(text, [](char c) { return c == ' ' || is_control(c); });
}

/// The pieces between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

/// The lines without their LF or CR LF. A final line end starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);

std::string join(std::span<const std::string> pieces, std::string_view separator);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

/// The whole text as an integer: one optional sign, then digits, no blanks, no overflow.
template <std::integral T>
std::optional<T> parse_integer(std::string_view text, int base = 10) {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The whole text as a decimal number, whatever the locale. "inf" and "nan" count as numbers.
std::optional<double> parse_double(std::string_view text);

bool is_valid_utf8(std::string_view bytes);

/// The length of the UTF-8 sequence that starts the text, or 0 when it starts with none.
std::size_t utf8_sequence_length(std::string_view text);

/// With each maximal ill-formed subsequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

std::size_t count_characters(std::string_view text);

/// At most `count` characters from the start, never cutting one in two.
std::string_view first_characters(std::string_view text, std::size_t count);

/// With control characters as backslash escapes, so that outside text cannot forge a log line.
std::string escape_controls(std::string_view text);

/// Outside text fit for a line of the log: control characters escaped, and cut with an ellipsis after `longest`
/// characters, so that one peer's answer can neither forge a line nor fill the log.
inline constexpr std::size_t longest_peer_text = 300;
std::string peer_text(std::string_view text, std::size_t longest = longest_peer_text);

/// Between double quotes, with quotes, backslashes and control characters escaped.
std::string debug_quoted(std::string_view text);

}  // namespace mavlix
