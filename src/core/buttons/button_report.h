#pragma once

#include "base/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// No court has this button: the controllers send it to say that they are alive.
inline constexpr int heartbeat_court = 0;

/// What a button controller posts: a press, a heartbeat or a fault of one of its buttons.
struct ButtonReport {
    int court = heartbeat_court;  ///< the number of the button
    bool failure = false;
    std::string failure_reason;
    std::string device_id;
    std::string device_ip;
    std::string device_gpio;
};

/// None unless the text is a JSON object whose "court" is a whole number from 0 to 99.
std::optional<ButtonReport> parse_button_report(std::string_view text);

/// A fault in words, safe to log.
std::string button_failure_text(const ButtonReport& report);

/// The payload of the event "button_failure".
Json button_failure_event(const ButtonReport& report);

}  // namespace mavlix::core
