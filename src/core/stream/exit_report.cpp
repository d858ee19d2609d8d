/*
 * Turns the end of a recast or recorder into log lines, and adds a command when a recast died that
 * nobody had stopped. A signal can show in two places: in the exit's own signal field, or folded
 * into its exit code.
 */
#include "core/stream/exit_report.h"

#include "base/redact.h"

namespace mavlix::core {
namespace {

constexpr int kill_signal = 9;
constexpr int terminate_signal = 15;

}  // namespace

std::string signal_text(std::optional<int> signal) {
    if (!signal) return "null";
    if (signal == kill_signal) return "SIGKILL";
    return signal == terminate_signal ? "SIGTERM" : fmt::format("SIG{}", *signal);
}

std::optional<int> outside_signal(const event::Exited& exit) {
    constexpr int signalled = 128;
    constexpr int last_signal = 64;
    // Code 139 gives signal 11. The code 128 itself and codes above 192, such as 255, give none.
    if (!exit.code || *exit.code <= signalled || *exit.code > signalled + last_signal) return std::nullopt;
    return *exit.code - signalled;
}

// An empty optional equals no number, so an exit with neither signal nor code does not look
// stopped.
bool looks_stopped(const event::Exited& exit) {
    // The system reports a signal only for our own kill; anybody else's comes as the code 128 + n.
    return exit.signal == kill_signal || exit.code == 0;
}

void report_exit(const event::Exited& exit, const std::optional<std::string>& expected_for, std::string_view rtsp_url,
                 CommandList& out) {
    const bool is_recast = exit.kind == StreamProcessKind::Ravure;
    const auto level = expected_for ? LogLevel::Info : LogLevel::Error;
    const auto code = exit.code ? std::to_string(*exit.code) : "null";
    const auto signal = signal_text(exit.signal);
    const std::string rule(40, '=');

    out.log(level, "{}", rule);
    out.log(level, "{} PROCESS {}", is_recast ? "RAVURE" : "HLS", expected_for ? "STOPPED EXPECTEDLY" : "DIED");
    out.log(level, "Exit code: {}", code);
    out.log(level, "Signal: {}", signal);
    out.log(level, "Time alive: {}ms", exit.runtime.count());
    if (expected_for) out.log(level, "Shutdown reason: {}", *expected_for);
    if (is_recast) out.log(level, "Stream URL: {}", redact::redact_rtsp_credentials(rtsp_url));
    out.log(level, "{}", rule);
    // Code 137 is logged here as SIGKILL even though the "Signal:" line above says "null". After
    // an expected stop the line is left out.
    if (const auto outside = outside_signal(exit); outside && !expected_for)
        out.log(level, "{} process was ended by {} from outside the station, as the out-of-memory killer does",
                is_recast ? "Ravure" : "HLS", signal_text(outside));
    if (is_recast) out.info("Ravure process closed (code: {}, signal: {})", code, signal);
    if (is_recast && !expected_for) out.add(command::RecastDied{out.port()});
}

}  // namespace mavlix::core
