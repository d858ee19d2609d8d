/*
 * Builds loggers that wrap another logger and rewrite each line on its way through, so they can be
 * stacked.
 */
#include "app/live/live_log.h"

#include "base/redact.h"
#include "base/text.h"

namespace mavlix::app {

Logger live_log(Logger log, std::uint16_t port) {
    return Logger{[log = std::move(log), port](LogLevel level, std::string_view text) {
        // Redaction comes before escaping, so that it sees the text as it was written.
        log.write(level, fmt::format("[LiveStream {}] {}", port, escape_controls(redact::redact_line(text))));
    }};
}

Logger hiding(Logger log, std::string secret, std::string mark) {
    if (secret.empty()) return log;
    return Logger{[log = std::move(log), secret = std::move(secret), mark = std::move(mark)](
                      LogLevel level, std::string_view text) { log.write(level, replace_all(text, secret, mark)); }};
}

}  // namespace mavlix::app
