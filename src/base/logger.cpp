/*
 * Builds one log line from a bracketed time, a bracketed level, the text and a line feed, and
 * shortens the text when the whole would pass the limit.
 */
#include "base/logger.h"

#include <algorithm>
#include <array>

namespace mavlix {

namespace {

constexpr bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

}  // namespace

std::string format_log_line(LogLevel level, std::string_view text, LocalTime time) {
    constexpr std::array words{"info", "warn", "error"};
    auto line = fmt::format("[{}] [{}] ", format_time_with_ms(time, "%Y-%m-%d %H:%M:%S"),
                            words.at(static_cast<std::size_t>(level)));
    if (line.size() + text.size() + 1 <= longest_log_line) return line.append(text).append("\n");

    const auto marker = fmt::format(" [\u2026 cut from {} bytes]\n", text.size());
    // Head and marker are paid for first: when they take 33 and 27 bytes, 4036 bytes of text
    // remain.
    auto kept = longest_log_line - std::min(longest_log_line, line.size() + marker.size());
    while (kept > 0 && continues_a_character(text[kept])) --kept;
    return line.append(text.substr(0, kept)).append(marker);
}

}  // namespace mavlix
