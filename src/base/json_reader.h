#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The tokens of JSON, taken one at a time from the text, so that a typed reader fills its record straight from the
// bytes: no document is built on the way, and the text is walked once.
namespace mavlix {

/// A number as the text holds it, checked against the grammar.
struct JsonNumber {
    std::string_view text;
    bool negative = false;
    bool integer = true;  ///< Neither fraction nor exponent.
};

/// Each call skips the whitespace before its token. A call that fails leaves the reader somewhere in the text, so the
/// caller gives up on the whole.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_{text} {}

    /// The first byte of the next token; NUL at the end.
    char peek();

    /// Takes the byte when it comes next.
    bool take(char token);

    /// Takes `true`, `false` or `null` when it comes next.
    bool take_word(std::string_view word);

    /// Decodes a string into `text`, replacing what it held. Refuses bad escapes, lone surrogates, raw control
    /// characters and bytes that are not UTF-8.
    bool read_string(std::string& text);

    std::optional<JsonNumber> read_number();

    /// Passes over one well-formed value of any kind.
    bool skip_value();

    /// Whether nothing but whitespace is left.
    bool at_end();

private:
    bool skip_string();
    bool skip_nested(int depth);
    void skip_space();

    std::string_view text_;
    std::size_t at_ = 0;
};

/// Appends the text as a JSON string. A byte that is not part of UTF-8 becomes U+FFFD.
void append_json_string(std::string& out, std::string_view text);

}  // namespace mavlix
