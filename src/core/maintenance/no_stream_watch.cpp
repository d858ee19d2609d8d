/*
 * Counts windows of 15 minutes that pass without a stream, and returns what is to be logged, sent
 * or restarted. `start` opens the first window and `on_tick` judges it once its end has come.
 * After an empty one the caller has to call `next_window`, or the watch stays idle.
 */
#include "core/maintenance/no_stream_watch.h"

#include <utility>

namespace mavlix::core {
namespace {

constexpr auto window = 15min;
constexpr int windows_before_restart = 2;

}  // namespace

std::vector<NoStreamAction> NoStreamWatch::start(Instant now) {
    if (mapped_cameras_ > 0) return {open_window(now)};
    return {
        LogLine{LogLevel::Info,
                "No-stream monitoring not started - no camera mappings are configured, so no streams are expected"}};
}

std::vector<NoStreamAction> NoStreamWatch::on_tick(Instant now, bool stream_started) {
    if (!window_end_ || now < *window_end_) return {};
    // Closed before it is judged, so one window is counted once however many ticks follow. If a
    // stream has started, nothing opens another.
    window_end_.reset();
    if (stream_started) return {LogLine{LogLevel::Info, "No-stream monitoring completed - stream(s) are running"}};

    ++empty_windows_;
    const LogLine critical{
        LogLevel::Error,
        fmt::format("CRITICAL: No streams have been initialized after 15 minutes of app running! (window {} of {})",
                    empty_windows_, windows_before_restart)};
    // With a limit of 2, the first empty window (1 < 2) only alerts; the second (2 < 2 fails) also
    // asks for the restart.
    another_window_ = empty_windows_ < windows_before_restart;
    if (another_window_) return {critical, alert()};

    const LogLine giving_up{LogLevel::Error,
                            fmt::format("Relaunching after {} consecutive windows without a stream", empty_windows_)};
    return {critical, alert(), giving_up, restart::NoStreams{}};
}

std::optional<LogLine> NoStreamWatch::next_window(Instant now) {
    // Taking the flag back means that a repeated call can't push the end of an open window further
    // away.
    if (!std::exchange(another_window_, false)) return std::nullopt;
    return open_window(now);
}

LogLine NoStreamWatch::open_window(Instant now) {
    window_end_ = now + window;
    return {LogLevel::Info, "Starting no-stream monitoring - will alert if no streams initialize within 15 minutes"};
}

AlertPayload NoStreamWatch::alert() const {
    return alert_payload({{"type", "no_streams_initialized"},
                          {"timeElapsed", fmt::format("{} minutes", window.count() * empty_windows_)},
                          {"consecutiveWindows", empty_windows_},
                          {"streamsCount", 0},
                          {"hasAnyStreamStarted", false},
                          {"mappedCameras", mapped_cameras_},
                          {"note",
                           "The application has been running for 15 minutes but no camera streams have been "
                           "successfully initialized. This indicates a critical failure in stream initialization. "
                           "Please check camera configurations, network connectivity, and application logs."}},
                         "No streams initialized after 15 minutes of application startup");
}

}  // namespace mavlix::core
