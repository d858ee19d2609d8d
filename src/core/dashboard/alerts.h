#pragma once

#include "base/json.h"
#include "base/logger.h"
#include "core/buttons/heartbeat.h"
#include "core/stream/stream_alert.h"

#include <optional>
#include <string>
#include <string_view>

// The backend reads these payloads by their keys and shows their texts: both are part of its interface.
namespace mavlix::core {

/// An alert or event, ready for the notifier. The payload has "type" first and "errorMessage" last.
struct AlertPayload {
    std::string alert_type;
    Json payload;
};

/// Names the alert after the "type" of `fields`, and closes it with the message.
AlertPayload alert_payload(Json fields, std::string_view message);

/// Camera passwords and stream keys are hidden, wherever they stand.
AlertPayload build_stream_alert(const StreamAlert& alert, std::string_view note, const AlertContext& context);

/// What the log should say once it is known whether a stream's alert went out at once.
std::optional<LogLine> alert_sent_text(const StreamAlert& alert, std::uint16_t port, bool sent);

AlertPayload heartbeat_failure_alert(const HeartbeatLost& lost);
AlertPayload heartbeat_degraded_alert(const HeartbeatDegraded& degraded);
AlertPayload heartbeat_recovery_alert(const HeartbeatRecovered& recovered);

/// With every text in it passed through `redact_line`.
Json redacted(Json value);

}  // namespace mavlix::core
