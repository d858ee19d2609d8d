/*
 * Opens a microphone by its label, captures until the device is lost, then tries to open it again
 * until the backoff gives no more attempts. Samples do not pass through the task: the capture
 * callback writes them straight to the shared state, while the task waits for a fault. The same
 * opening steps serve the first start and each reconnection, but only a failed first start calls
 * forget.
 */
#include "app/microphones/mic_task.h"

#include "audio/capture.h"
#include "audio/labels.h"
#include "core/microphone/mic_backoff.h"

namespace mavlix::app {
namespace {

using Mic = std::shared_ptr<audio::MicShared>;

constexpr auto device_watch_period = 250ms;

// The device is looked up by label anew at each attempt, so one that was plugged in again can be
// found.
Task<Result<audio::CaptureHandle>> open_capture(const Mic& mic) {
    const auto& label = mic->settings().label;
    const auto device = audio::labels::find_device(label, co_await blocking(audio::input_device_names));
    if (!device) co_return fail("{} is not connected", label);

    // The callback holds its own shared pointer, so the microphone's state lives as long as the
    // callback does.
    auto capture = co_await audio::start_capture(
        *device, [mic](std::span<const float> samples) { mic->on_capture_data(samples, monotonic_now()); });
    if (!capture) co_return capture;
    // This has to follow the start, because the sample rate and channel count are known only from
    // the opened capture.
    if (const auto begun = mic->begin_capture(capture->format.sample_rate, capture->format.channels); !begun)
        co_return fail(begun.error());
    co_return capture;
}

Task<std::optional<audio::CaptureHandle>> open_and_report(const Mic& mic, const Logger& log) {
    auto capture = co_await open_capture(mic);
    if (!capture) {
        log.warn("status=unavailable reason=\"{}\"", capture.error());
        co_return std::nullopt;
    }
    log.info("status=capturing device=\"{}\" sampleRate={}", capture->device, capture->format.sample_rate);
    co_return std::move(*capture);
}

// Takes the handle by value, so the lost capture is gone before reconnect tries to open another.
Task<> capture_until_lost(audio::CaptureHandle capture, const Mic& mic, const Logger& log) {
    // An empty result means that the faults ended without one being named, and the log then gives
    // the general reason.
    const auto fault = co_await capture.faults.next();
    mic->end_capture();
    log.warn("status=ended reason=\"{}\"", fault.value_or("capture stopped"));
    log.warn("{} disconnected. Reconnect the device to restore commentary.", mic->settings().label);
}

// Returns at any difference from the list read at the start, even if it concerns another device;
// the attempt that follows finds out whether the right one is there.
Task<> wait_for_device_change() {
    const auto before = co_await blocking(audio::input_device_names);
    do co_await sleep_for(device_watch_period);
    while (co_await blocking(audio::input_device_names) == before);
}

Task<std::optional<audio::CaptureHandle>> reconnect(const Mic& mic, const Logger& log) {
    core::MicBackoff backoff;
    while (const auto retry = backoff.next()) {
        log.info("{}", retry->status_line());
        // The delay doubles as the time limit. If it runs out, the attempt is made at once; if the
        // devices change first, the backoff gives another delay, which is waited out before the
        // attempt.
        if (co_await with_timeout(retry->delay, wait_for_device_change())) {
            const auto sooner = backoff.on_devices_changed();
            log.info("{}", sooner.status_line());
            co_await sleep_for(sooner.delay);
        }
        if (auto capture = co_await open_and_report(mic, log)) {
            log.info("{} reconnected.", mic->settings().label);
            co_return capture;
        }
    }
    log.error("status=error Microphone disconnected. Reselect it in Mappings to restore commentary.");
    log.error("{} did not reconnect after several attempts.", mic->settings().label);
    co_return std::nullopt;
}

}  // namespace

Task<> mic_task(Mic mic, std::uint16_t port, Logger log, std::move_only_function<void()> forget) {
    // Refers to the log and port in this coroutine's frame, so it may be used only while the task
    // runs.
    const Logger status{[&](LogLevel level, std::string_view text) {
        log.write(level, fmt::format("[Microphone Runtime] port={} {}", port, text));
    }};
    auto capture = co_await open_and_report(mic, status);
    if (!capture) {
        forget();
        co_return;
    }
    // A microphone that is given up here keeps its registry entry until it is replaced or cleared.
    for (; capture; capture = co_await reconnect(mic, status))
        co_await capture_until_lost(std::move(*capture), mic, status);
}

}  // namespace mavlix::app
