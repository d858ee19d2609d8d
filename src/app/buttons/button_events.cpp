/*
 * Turns what the button server reports into clips, alerts and messages in the window. A press is
 * shown and numbered at once; button_clip_task then has it stored and hands it to the runtime,
 * while presses_kept lets a caller wait for the storing. Heartbeats, and the periodic check for
 * their absence, yield actions that carry_out logs or reports. The press bookkeeping has no lock,
 * so it relies on everything running on the one strand.
 */
#include "app/buttons/button_events.h"

#include "base/overloaded.h"
#include "net/lan/button_server.h"

namespace mavlix::app {
namespace {

std::string with_time(std::string_view text, WallTime time) {
    return fmt::format("{} at {}", text, local_timestamp(time));
}

}  // namespace

// The notifier, the UI state and the uploads are held by reference, so they must outlive this
// object and, like the object itself, the tasks it spawns.
ButtonEvents::ButtonEvents(Executor strand, Logger log, runtime::RuntimeHandle runtime, Notifier& notifier,
                           link::UiState& ui, ClipUploads& uploads)
    : strand_{std::move(strand)},
      log_{std::move(log)},
      runtime_{std::move(runtime)},
      notifier_{notifier},
      ui_{ui},
      uploads_{uploads} {}

void ButtonEvents::start_server(std::uint16_t port, std::string key) {
    if (key.empty()) log_.warn("[LAN] no button secret in this build: every /court request will be refused");

    // A host that floods the port keeps a short queue full, and the system then drops a controller's connect with the
    // flood's. The system may hold the queue to less.
    constexpr int flood_queue = 4096;
    auto listener = host::listen_on(strand_, {asio::ip::address_v4::any(), port}, flood_queue);
    if (!listener) return log_.error("[LAN] cannot listen on {}: {}", port, listener.error().message());
    log_.info("[LAN] listening on 0.0.0.0:{}", port);
    spawn(strand_, "lan-server", net::serve_buttons(std::move(*listener), {std::move(key), *this}, log_));
}

void ButtonEvents::start_heartbeat_monitor() { spawn(strand_, "heartbeat-monitor", heartbeat_monitor_task()); }

void ButtonEvents::button_pressed(const std::string& button) {
    // Read once and first, so that the footage, the stored press and the text shown all refer to
    // the moment of the press, not to when the task gets to run.
    const auto [at, now] = moment_now();
    const auto text = fmt::format("Button {} pressed", button);
    log_.info("[LAN] {}", text);
    ui_.show_toast(text, link::ToastKind::Info);
    ui_.push_button_log(with_time(text, now), false);
    // Entered before the task is spawned, so that a presses_kept called right afterwards already
    // waits for this press. The first press gets number 1.
    presses_unkept_.insert(++presses_taken_);
    spawn(strand_, "button-clip",
          button_clip_task({button, {.time = local_timestamp(now), .press = now, .footage = core::footage::Live{at}}},
                           presses_taken_));
}

void ButtonEvents::heartbeat() {
    // The lock lasts only for this statement, so the reporting in carry_out happens without it.
    const auto actions = notifier_.heartbeat.lock()->on_heartbeat(moment_now());
    carry_out(actions);
}

void ButtonEvents::controller_seen(const core::ButtonReport& report) {
    notifier_.controllers.lock()->seen(report, moment_now());
}

void ButtonEvents::button_failed(const core::ButtonReport& report) {
    const auto text = core::button_failure_text(report);
    log_.warn("[LAN] {}", text);
    ui_.push_button_log(with_time(text, wall_now()), true);
    notifier_.report_event(core::alert_payload(core::button_failure_event(report), text));
}

Task<> ButtonEvents::presses_kept() {
    // Remembers the latest press, so that later ones cannot prolong the wait. With 5 taken and {4,
    // 6} unkept it waits for 4; once that is erased, the lowest is 6, which is above 5, and the
    // wait ends.
    const auto taken = presses_taken_;
    co_await press_kept_.wait_until(
        [this, taken] { return presses_unkept_.empty() || *presses_unkept_.begin() > taken; });
}

// Kept before the runtime hears of it, which may be held up by a stream's restart.
Task<> ButtonEvents::button_clip_task(runtime::ClipForButton request, std::uint64_t sequence) {
    const auto stored = co_await uploads_.store_press(request.button, request.press);
    // Erased whether or not the storing worked, or a failure would leave presses_kept waiting for
    // good. The notification follows the erasure because the waiter looks at the set again.
    presses_unkept_.erase(sequence);
    press_kept_.notify();
    if (stored) {
        request.press.stored = *stored;
    } else {
        // Its clip is still cut; only a crash before it is saved would lose it unseen.
        const auto text = fmt::format("The press of button {} at {} was not stored: {}", request.button,
                                      request.press.time, stored.error());
        notifier_.report_event(core::alert_payload(
            {{"type", "press_not_stored"}, {"button", request.button}, {"pressedAt", request.press.time}}, text));
    }
    co_await runtime_.send(std::move(request));
}

// Notices silence, which no incoming call could report. It sleeps first, so the first check comes
// one full period after the start.
Task<> ButtonEvents::heartbeat_monitor_task() {
    for (;;) {
        co_await sleep_for(core::heartbeat_check_period);
        const auto actions = notifier_.heartbeat.lock()->on_check(monotonic_now());
        carry_out(actions);
    }
}

void ButtonEvents::carry_out(const std::vector<core::HeartbeatAction>& actions) const {
    // std::visit needs a handler for each kind of action, so a new kind without one does not
    // compile.
    const Overloaded act{
        [&](const LogLine& line) { log_.write(line); },
        [&](const core::HeartbeatLost& lost) { notifier_.report_event(heartbeat_failure_alert(lost)); },
        [&](const core::HeartbeatDegraded& slow) { notifier_.report_event(heartbeat_degraded_alert(slow)); },
        [&](const core::HeartbeatRecovered& back) { notifier_.report_event(heartbeat_recovery_alert(back)); },
    };
    for (const auto& action : actions) std::visit(act, action);
}

}  // namespace mavlix::app
