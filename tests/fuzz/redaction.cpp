#include "base/redact.h"
#include "base/text.h"
#include "fuzz.h"

#include <fmt/core.h>

#include <cassert>

namespace mavlix {
namespace {

constexpr std::string_view secret = "hunter2";

/// Text that cannot end the part of an address in which it stands.
std::string without(std::string text, std::string_view delimiters) {
    std::erase_if(text, [&](char c) { return delimiters.contains(c) || std::string_view{" \t\n\f\r"}.contains(c); });
    return text;
}

}  // namespace

// The input's lines are what precedes an address in a log line, its user name, the rest of its secret, and what
// follows.
void fuzz::check(std::string_view input) {
    if (input.contains(secret)) return;
    auto lines = split(input, '\n');
    lines.resize(4);
    const auto around_secret = [&](std::string_view delimiters) {
        return fmt::format("{0}{1}{0}", without(std::string{lines[2]}, delimiters), secret);
    };

    const std::string addresses[]{
        fmt::format("rtsp://{}:{}@camera/", without(std::string{lines[1]}, "/"), around_secret("/")),
        fmt::format("rtsps://{}@camera/", around_secret("/:")),
        fmt::format("rtmps://ingest/{}", around_secret("")),
        fmt::format("https://overlay/?token={}", around_secret("&#'\"")),
        fmt::format("https://www.youtube.com/watch?v={}", secret),
    };
    for (const auto& address : addresses) {
        const auto redacted = redact::redact_line(fmt::format("{} {}{}", lines[0], address, lines[3]));
        assert(!redacted.contains(secret) || without(std::string{input}, "/:&#'\"").contains(secret));
    }
}

}  // namespace mavlix
