/*
 * Judges from the time between heartbeats whether the controllers are heard, and returns log lines
 * and alerts for the caller to carry out. on_heartbeat() notices late beats and recovery, while
 * on_check() notices silence, which no heartbeat can report. `down` and `degraded` remember what
 * has been told, so that it is not repeated until a heartbeat clears it.
 */
#include "core/buttons/heartbeat.h"

#include <utility>

namespace mavlix::core {
namespace {

using std::chrono::floor;
using std::chrono::minutes;
using std::chrono::seconds;

// After a power cut the controllers and their network may come up well after the station.
constexpr auto grace_period = 10min;
constexpr auto silence_limit = 5min;
constexpr auto late_after = 90s;
constexpr std::uint32_t late_beats_until_degraded = 5;
constexpr auto summary_period = 1h;

template <class... Args>
LogLine line(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    return {level, "[LAN] " + fmt::format(format, std::forward<Args>(args)...)};
}

}  // namespace

std::vector<HeartbeatAction> HeartbeatState::on_heartbeat(Moment now) {
    // The first heartbeat is measured from the construction of the state, as there is no earlier
    // one.
    const auto previous = std::exchange(last_heartbeat, now);
    const auto interval = now.at - previous.at;
    ++beats;

    std::vector<HeartbeatAction> actions;
    if (std::exchange(down, false)) {
        const auto downtime = floor<minutes>(interval);
        actions.emplace_back(line(LogLevel::Info, "Heartbeat is back after {} minutes", downtime.count()));
        actions.emplace_back(HeartbeatRecovered{downtime, now.wall, previous.wall});
    }
    if (interval <= late_after) {
        // A single beat on time clears the count. A gap of exactly 90 s is still on time.
        late_in_a_row = 0;
        if (std::exchange(degraded, false)) actions.emplace_back(line(LogLevel::Info, "Heartbeat is on time again"));
    } else if (++late_in_a_row == late_beats_until_degraded) {
        degraded = true;
        actions.emplace_back(line(LogLevel::Warn, "Heartbeat was late {} times in a row", late_in_a_row));
        actions.emplace_back(HeartbeatDegraded{late_in_a_row, floor<seconds>(interval)});
    }
    return actions;
}

std::vector<HeartbeatAction> HeartbeatState::on_check(Instant now) {
    // A check this late means that the machine slept: the silence is ours, and the wake watch is about to say so.
    if (now - std::exchange(last_check, now) > 2 * heartbeat_check_period) return {};

    std::vector<HeartbeatAction> actions;
    // Grace runs from construction, not from the last heartbeat. If the only one came 2 minutes
    // after the start, the loss is told at about 10 minutes, as a silence of 8.
    if (!down && now - grace_start >= grace_period && now - last_heartbeat.at > silence_limit) {
        down = true;
        const auto silence = floor<minutes>(now - last_heartbeat.at);
        actions.emplace_back(line(LogLevel::Error, "No heartbeat from the buttons for {} minutes", silence.count()));
        actions.emplace_back(HeartbeatLost{last_heartbeat.wall, silence});
    }
    // The count starts again from zero with each summary; a beat every 30 s gives about 120.
    if (now - last_summary >= summary_period) {
        last_summary = now;
        actions.emplace_back(line(LogLevel::Info, "{} heartbeats in the last hour", std::exchange(beats, 0)));
    }
    return actions;
}

}  // namespace mavlix::core
