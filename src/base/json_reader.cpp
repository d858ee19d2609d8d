/*
 * Turns text into JSON strings and takes JSON text apart token by token, without building a tree.
 * The reading calls share one cursor, `at_`, which only moves forward and skips blanks before a
 * token. A failed `take` or `take_word` passes nothing but blanks, so a caller may then try
 * another token; a failed string, number or skip can stop midway, and the read has to be given up.
 * Skipping goes through the same string and number readers as reading, so a passed-over value
 * meets the same rules as a kept one.
 */
#include "base/json_reader.h"

#include "base/text.h"

#include <algorithm>

namespace mavlix {
namespace {

// A skipped value that nests deeper than this is refused before it can exhaust the stack.
constexpr int max_skip_depth = 128;

// Looks at the first four characters only, so a caller can hand over the whole rest of the text. A
// success also proves that those four are there to step over.
std::optional<std::uint32_t> hex_quad(std::string_view digits) {
    if (digits.size() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits.substr(0, 4)) {
        value <<= 4U;
        if (is_digit(c))
            value |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// Takes any code up to 0x10FFFF and does not look for surrogates, which `read_string` has refused
// or joined before. 0x20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, std::uint32_t code) {
    const auto byte = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0U | (code >> 6U));
        byte(0x80U | (code & 0x3FU));
    } else if (code < 0x10000) {
        byte(0xE0U | (code >> 12U));
        byte(0x80U | ((code >> 6U) & 0x3FU));
        byte(0x80U | (code & 0x3FU));
    } else {
        byte(0xF0U | (code >> 18U));
        byte(0x80U | ((code >> 12U) & 0x3FU));
        byte(0x80U | ((code >> 6U) & 0x3FU));
        byte(0x80U | (code & 0x3FU));
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr std::string_view hex = "0123456789abcdef";
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of plain ASCII go in one piece.
        auto plain = at;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++plain;
        }
        out.append(text.substr(at, plain - at));
        at = plain;
        if (at == text.size()) break;
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            // Length 0 marks a byte that starts no valid sequence. It becomes one U+FFFD and the
            // loop still moves on by one byte, or it would never end.
            const auto length = utf8_sequence_length(text.substr(at));
            out.append(length == 0 ? "\uFFFD" : text.substr(at, length));
            at += std::max<std::size_t>(length, 1);
            continue;
        }
        ++at;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\f': out.append("\\f"); break;
        case '\r': out.append("\\r"); break;
        default: {
            const char escape[]{'\\', 'u', '0', '0', hex[c >> 4U], hex[c & 0xFU]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.push_back('"');
}

void JsonReader::skip_space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
        ++at_;
}

char JsonReader::peek() {
    skip_space();
    return at_ < text_.size() ? text_[at_] : '\0';
}

bool JsonReader::take(char token) {
    // `peek` gives NUL at the end of the text as well as for a real NUL byte; the second test
    // tells them apart.
    if (peek() != token || at_ >= text_.size()) return false;
    ++at_;
    return true;
}

// Compares a prefix and does not check what follows: of "nullx" it takes four characters and
// leaves the "x" for the next call to refuse.
bool JsonReader::take_word(std::string_view word) {
    skip_space();
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

bool JsonReader::at_end() {
    skip_space();
    return at_ == text_.size();
}

// Clears `text` first, so one string can serve for many keys; after a failure it may hold the part
// read so far. Each round checks and copies a run up to the next quote or backslash, then ends or
// decodes one escape.
bool JsonReader::read_string(std::string& text) {
    text.clear();
    if (!take('"')) return false;
    for (;;) {
        const auto plain = text_.find_first_of("\"\\", at_);
        if (plain == std::string_view::npos) return false;
        for (auto from = at_; from < plain;) {
            const auto byte = static_cast<unsigned char>(text_[from]);
            if (byte < 0x20) return false;
            // The view ends at `plain`, so a sequence cut short cannot reach over the quote or
            // backslash.
            const auto length = byte < 0x80 ? 1 : utf8_sequence_length(text_.substr(from, plain - from));
            if (length == 0) return false;
            from += length;
        }
        text.append(text_.substr(at_, plain - at_));
        at_ = plain + 1;
        if (text_[plain] == '"') return true;
        if (at_ >= text_.size()) return false;
        const char escape = text_[at_++];
        switch (escape) {
        case '"':
        case '\\':
        case '/': text.push_back(escape); break;
        case 'b': text.push_back('\b'); break;
        case 'f': text.push_back('\f'); break;
        case 'n': text.push_back('\n'); break;
        case 'r': text.push_back('\r'); break;
        case 't': text.push_back('\t'); break;
        case 'u': {
            auto code = hex_quad(text_.substr(at_));
            if (!code) return false;
            at_ += 4;
            if (*code >= 0xDC00 && *code <= 0xDFFF) return false;
            // A high surrogate counts only with a low one escaped right after it. D83D and DE00
            // give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The six characters stepped over are
            // the second backslash, the "u" and its four digits.
            if (*code >= 0xD800 && *code <= 0xDBFF) {
                if (text_.substr(at_, 2) != "\\u") return false;
                const auto low = hex_quad(text_.substr(at_ + 2));
                if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
                at_ += 6;
                code = 0x10000 + ((*code - 0xD800) << 10U) + (*low - 0xDC00);
            }
            append_utf8(text, *code);
            break;
        }
        default: return false;
        }
    }
}

bool JsonReader::skip_string() {
    std::string ignored;
    return read_string(ignored);
}

// Follows the JSON grammar and leaves the conversion to the caller. A point or an exponent clears
// `integer` even when the value is whole, as in 1e2.
std::optional<JsonNumber> JsonReader::read_number() {
    skip_space();
    const auto start = at_;
    const auto digits = [&] {
        const auto from = at_;
        while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
        return at_ > from;
    };
    JsonNumber number;
    if (at_ < text_.size() && text_[at_] == '-') {
        number.negative = true;
        ++at_;
    }
    // Nothing may follow a leading zero but a point or an exponent: "012" reads as 0 and leaves
    // "12", which the caller's next token refuses.
    if (at_ < text_.size() && text_[at_] == '0')
        ++at_;
    else if (!digits())
        return std::nullopt;
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        number.integer = false;
        if (!digits()) return std::nullopt;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        number.integer = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (!digits()) return std::nullopt;
    }
    number.text = text_.substr(start, at_ - start);
    return number;
}

bool JsonReader::skip_value() { return skip_nested(0); }

// `depth` counts the containers around this value, so 128 nested brackets pass and the 129th
// fails. Keys are not compared, so repeats inside a skipped object go through.
bool JsonReader::skip_nested(int depth) {
    const char next = peek();
    if (next == '"') return skip_string();
    if (next == '-' || is_digit(next)) return read_number().has_value();
    if (next != '[' && next != '{') return take_word("true") || take_word("false") || take_word("null");
    if (depth >= max_skip_depth) return false;
    const bool object = next == '{';
    const char close = object ? '}' : ']';
    ++at_;
    // The empty container has to be settled before the loop, which demands a value each round;
    // that is also why "[1,]" fails.
    if (take(close)) return true;
    do {
        if (object && (!skip_string() || !take(':'))) return false;
        if (!skip_nested(depth + 1)) return false;
    } while (take(','));
    return take(close);
}

}  // namespace mavlix
