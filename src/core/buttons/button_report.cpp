/*
 * Turns the JSON text that a controller posts into a `ButtonReport`, and a reported failure into a
 * log line and an event payload. The device's texts are kept as they came: the event carries them
 * unchanged, and control characters are escaped only where the log line is built.
 */
#include "core/buttons/button_report.h"

#include "base/text.h"

namespace mavlix::core {
namespace {

constexpr int highest_court = 99;

std::string or_unknown(const std::string& text) { return text.empty() ? "unknown" : escape_controls(text); }

}  // namespace

std::optional<ButtonReport> parse_button_report(std::string_view text) {
    // Text that does not parse becomes a null value, so bad JSON and a missing "court" both leave
    // by the same return below.
    const Json body = parse_json(text).value_or(Json());
    // Firmware is loose about whether a number is quoted.
    const auto field = [&](std::string_view key) { return json_value_text(json_field(body, key)); };

    const auto court = parse_integer<int>(field("court"));
    if (!court || *court < 0 || *court > highest_court) return std::nullopt;
    // The failure flag is stricter than the numbers: a quoted "true" leaves it false.
    return ButtonReport{
        .court = *court,
        .failure = json_field(body, "failure") == true,
        .failure_reason = field("failure_reason"),
        .device_id = field("device_id"),
        .device_ip = field("device_ip"),
        .device_gpio = field("device_gpio"),
    };
}

std::string button_failure_text(const ButtonReport& report) {
    return fmt::format("Button {} reported a failure: {} (controller {})", report.court,
                       or_unknown(report.failure_reason), or_unknown(report.device_id));
}

Json button_failure_event(const ButtonReport& report) {
    return {{"type", "button_failure"},     {"court", report.court},        {"failureReason", report.failure_reason},
            {"deviceId", report.device_id}, {"deviceIp", report.device_ip}, {"deviceGpio", report.device_gpio}};
}

}  // namespace mavlix::core
