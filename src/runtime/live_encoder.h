#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace mavlix::runtime {

/// Chosen by a live session, to tell its encoders apart.
using LiveKey = std::uint64_t;

struct EncoderStarted {
    LiveKey key;
};

/// A line of its standard error, not redacted.
struct EncoderLine {
    LiveKey key;
    std::string text;
};

/// Also the only news of an encoder that could not be started.
struct EncoderEnded {
    LiveKey key;
    bool camera_restarting;
};

/// What the runtime tells a live session of its encoder.
using EncoderEvent = std::variant<EncoderStarted, EncoderLine, EncoderEnded>;

}  // namespace mavlix::runtime
