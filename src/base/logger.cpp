#include "base/logger.h"

#include <array>

namespace mavlix {

std::string format_log_line(LogLevel level, std::string_view text, LocalTime time) {
    constexpr std::array words{"info", "warn", "error"};
    return fmt::format("[{}] [{}] {}\n", format_time_with_ms(time, "%Y-%m-%d %H:%M:%S"),
                       words.at(static_cast<std::size_t>(level)), text);
}

}  // namespace mavlix
