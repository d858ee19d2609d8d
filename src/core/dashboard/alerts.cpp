/*
 * Builds the JSON payloads of stream and heartbeat alerts, and the log line that tells how sending
 * a stream alert went. A stream alert enters through `build_stream_alert`, where `std::visit`
 * picks the `StreamPayload` overload for its kind and the result is then redacted. Heartbeat
 * alerts have a builder each. All builders end in `alert_payload`, which adds the message and
 * lifts the type out of the fields. Nothing is sent or kept here; the caller passes the outcome of
 * the send to `alert_sent_text`.
 */
#include "core/dashboard/alerts.h"

#include "base/redact.h"

namespace mavlix::core {
namespace {

/// One payload for each kind of stream alert.
struct StreamPayload {
    // The caller's note, for the unstable and initial-connection alerts. Flapping and reconnection
    // failure write their own, and the other kinds send none.
    std::string_view note;
    const AlertContext& stream;

    // The failure time goes through `unix_ms`, whereas the camera alerts use `iso_timestamp`, so
    // the two cannot be read alike.
    AlertPayload operator()(const alert::HlsUnstable& unstable) const {
        return alert_payload({{"type", "hls_connection_unstable"},
                              {"failureCount", unstable.failure_count},
                              {"wsPort", stream.port},
                              {"courtName", json_or_null(stream.court_name)},
                              {"streamUrl", json_or_null(stream.rtsp_url)},
                              {"lastFailureTime", unix_ms(stream.time)},
                              {"note", note}},
                             "HLS Connection Unstable - Repeated Segment Failures");
    }

    // The 30 minutes stand as literals both in the sentence and in `windowMinutes`, and have to
    // change together. A count of 4 reads "failed 4 times in the last 30 minutes".
    AlertPayload operator()(const alert::HlsFlapping& flapping) const {
        const auto explanation = fmt::format(
            "This stream has failed {} times in the last 30 minutes, recovering in between each time. It never stays "
            "down long enough to raise the unstable-connection alert, but the recordings are being interrupted. "
            "Usually a degrading network path or a failing camera.",
            flapping.failure_count);
        return alert_payload({{"type", "hls_connection_flapping"},
                              {"failureCount", flapping.failure_count},
                              {"windowMinutes", 30},
                              {"wsPort", stream.port},
                              {"courtName", json_or_null(stream.court_name)},
                              {"streamUrl", json_or_null(stream.rtsp_url)},
                              {"note", explanation}},
                             "HLS Connection Flapping - Repeated Stall And Recovery");
    }

    AlertPayload operator()(const alert::DroppedFrames& dropped) const {
        return alert_payload(
            {{"type", "dropped_frames"},
             {"allowed", dropped.allowed},
             {"dropCycles", dropped.drop_cycles},
             {"stopChecking", dropped.stop_checking},
             {"data", dropped.data}},
            fmt::format("[RAVURE {} {} cases of dropped frames on camera", stream.port, dropped.allowed));
    }

    // The outer `port` is the stream's own; the camera's RTSP port is inside `cameraDetails`. A
    // missing URL goes out as the text "Unknown" here, not as null.
    AlertPayload operator()(const alert::ReconnectionFailure& failure) const {
        return alert_payload({{"type", "camera_reconnection_failure"},
                              {"port", stream.port},
                              {"hostname", failure.hostname},
                              {"cameraDetails", camera(failure.hostname)},
                              {"attempts", failure.attempts},
                              {"lastError", failure.last_error},
                              {"timestamp", iso_timestamp(stream.time)},
                              {"rtspUri", stream.rtsp_url.value_or("Unknown")},
                              {"note", "System will continue attempting to reconnect"}},
                             fmt::format("Camera reconnection failed after {} attempts", failure.attempts));
    }

    AlertPayload operator()(const alert::ReconnectionSuccess& success) const {
        return alert_payload({{"type", "camera_reconnection_success"},
                              {"port", stream.port},
                              {"hostname", success.hostname},
                              {"cameraDetails", camera(success.hostname)},
                              {"timestamp", iso_timestamp(stream.time)}},
                             "Camera reconnected successfully after failure");
    }

    AlertPayload operator()(const alert::InitialConnectionFailure& failure) const {
        return alert_payload({{"type", "camera_initial_connection_failure"},
                              {"hostname", failure.hostname},
                              {"port", stream.port},
                              {"attempts", failure.attempts},
                              {"cameraDetails", camera_with_user(failure.hostname)},
                              {"lastError", failure.last_error},
                              {"timestamp", iso_timestamp(stream.time)},
                              {"note", note}},
                             fmt::format("Initial camera connection failed after {} attempts", failure.attempts));
    }

    AlertPayload operator()(const alert::InitialConnectionRecovery& recovery) const {
        return alert_payload({{"type", "camera_initial_connection_recovery"},
                              {"hostname", recovery.hostname},
                              {"port", stream.port},
                              {"cameraDetails", camera_with_user(recovery.hostname)},
                              {"timestamp", iso_timestamp(stream.time)},
                              {"note", note}},
                             "Camera initial connection recovered");
    }

    // Both branches are wrapped in `Json` because a number and a string share no type: 554 goes
    // out as a number, a missing port as the text "default".
    Json camera(std::string_view hostname) const {
        return {{"hostname", hostname}, {"port", stream.rtsp_port ? Json(*stream.rtsp_port) : Json("default")}};
    }

    // Extends `camera()`, so both forms keep the same hostname and port. An empty user name is
    // reported as "admin".
    Json camera_with_user(std::string_view hostname) const {
        Json details = camera(hostname);
        details["username"] = stream.username.empty() ? "admin" : stream.username;
        return details;
    }
};

}  // namespace

AlertPayload alert_payload(Json fields, std::string_view message) {
    // Only an object can take the extra member; other values pass unchanged. An `errorMessage`
    // already among the fields is overwritten.
    if (fields.is_object()) fields["errorMessage"] = message;
    // Braced initialisers are evaluated left to right, so the type is read before the fields are
    // moved away. Swapping the two would read it from a moved-from value.
    return {json_field_text(fields, "type"), std::move(fields)};
}

AlertPayload build_stream_alert(const StreamAlert& alert, std::string_view note, const AlertContext& context) {
    auto [type, payload] = std::visit(StreamPayload{note, context}, alert);
    // Redaction comes last, so it covers the finished message and the camera's error text as well
    // as the URL. The separate type was copied out earlier and stays as built.
    return {std::move(type), redacted(std::move(payload))};
}

// An unstable alert gets a line either way, a flapping one only when it was not sent, and dropped
// frames only when they were. Every other case, such as a flapping alert that was sent, gives
// nothing to log.
std::optional<LogLine> alert_sent_text(const StreamAlert& alert, std::uint16_t port, bool sent) {
    const auto queued = [port](std::string_view what) {
        return LogLine{
            LogLevel::Warn,
            fmt::format("[RtspStream {}] {} alert could not be sent now - queued for reconnect", port, what)};
    };
    if (std::holds_alternative<alert::HlsUnstable>(alert)) {
        if (!sent) return queued("HLS unstable connection");
        return LogLine{LogLevel::Info, fmt::format("[RtspStream {}] HLS unstable connection alert sent", port)};
    }
    if (std::holds_alternative<alert::HlsFlapping>(alert) && !sent) return queued("HLS flapping");
    if (std::holds_alternative<alert::DroppedFrames>(alert) && sent)
        return LogLine{LogLevel::Info, "Dropped frames alert email sent successfully"};
    return std::nullopt;
}

// `count()` gives a bare number, so the word after it holds only while the duration counts in
// minutes: 7 becomes "7 minutes". The expected interval and the timeout are fixed text and follow
// no setting.
AlertPayload heartbeat_failure_alert(const HeartbeatLost& lost) {
    return alert_payload({{"type", "heartbeat_failure"},
                          {"lastHeartbeat", iso_timestamp(lost.last_heartbeat)},
                          {"timeSinceLastHeartbeat", fmt::format("{} minutes", lost.silence.count())},
                          {"expectedInterval", "Every 30 seconds"},
                          {"timeout", "5 minutes (5 missed heartbeats)"},
                          {"note",
                           "Hardware has not sent a heartbeat for 5 consecutive minutes. Check physical connections "
                           "and power supply."}},
                         "Hardware heartbeat failure: /court/0 endpoint not responding");
}

AlertPayload heartbeat_degraded_alert(const HeartbeatDegraded& degraded) {
    return alert_payload({{"type", "heartbeat_degraded"},
                          {"consecutiveLateBeats", degraded.late_in_a_row},
                          {"latestInterval", fmt::format("{} seconds", degraded.latest_interval.count())},
                          {"expectedInterval", "Every 30 seconds"},
                          {"note",
                           "The button hardware is still responding, so this is not a total failure and will not "
                           "trigger the 5 minute outage alert. A sustained slow rate usually means a weak network "
                           "link or a failing device."}},
                         "Hardware heartbeat degraded: /court/0 responding slower than expected");
}

// `previous_heartbeat` goes out as `lastHeartbeat`, the key that the failure alert uses too, while
// the time of recovery has a key of its own.
AlertPayload heartbeat_recovery_alert(const HeartbeatRecovered& recovered) {
    return alert_payload({{"type", "heartbeat_recovery"},
                          {"downtime", fmt::format("{} minutes", recovered.downtime.count())},
                          {"recoveredAt", iso_timestamp(recovered.recovered_at)},
                          {"lastHeartbeat", iso_timestamp(recovered.previous_heartbeat)},
                          {"note", "Hardware heartbeat has been restored. System is operational."}},
                         "Hardware heartbeat recovered: /court/0 endpoint is responding again");
}

// Rewrites each string at any depth, and leaves keys, numbers, booleans and nulls as they are. Of
// an `attempts` of 3 beside a `lastError` text, just the text goes through `redact_line`.
Json redacted(Json value) {
    if (const auto text = json_string(value)) return redact::redact_line(*text);
    // A number iterates as a range of one, itself, so without this test the recursion would not
    // end.
    if (value.is_structured())
        for (auto& member : value) member = redacted(std::move(member));
    return value;
}

}  // namespace mavlix::core
