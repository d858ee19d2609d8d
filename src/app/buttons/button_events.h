#pragma once

#include "app/dashboard/notifier.h"
#include "app/uploads/clip_uploads.h"
#include "link/ui_state.h"
#include "net/lan/button_router.h"
#include "runtime/runtime_handle.h"

#include <set>
#include <vector>

namespace mavlix::app {

/// What the station does about its button controllers: a press becomes a clip, and their health reaches the dashboard.
class ButtonEvents final : public net::LanEvents {
public:
    ButtonEvents(Executor strand, Logger log, runtime::RuntimeHandle runtime, Notifier& notifier, link::UiState& ui,
                 ClipUploads& uploads);

    /// Listens on every interface. A port that cannot be had is logged, and the station runs on without buttons.
    void start_server(std::uint16_t port, std::string key);

    void start_heartbeat_monitor();

    void button_pressed(const std::string& button) override;
    void heartbeat() override;
    void controller_seen(const core::ButtonReport& report) override;
    void button_failed(const core::ButtonReport& report) override;
    Task<> presses_kept() override;

private:
    Task<> button_clip_task(runtime::ClipForButton request, std::uint64_t sequence);
    Task<> heartbeat_monitor_task();
    void carry_out(const std::vector<core::HeartbeatAction>& actions) const;

    const Executor strand_;
    const Logger log_;
    const runtime::RuntimeHandle runtime_;
    Notifier& notifier_;
    link::UiState& ui_;
    ClipUploads& uploads_;

    std::uint64_t presses_taken_ = 0;
    std::set<std::uint64_t> presses_unkept_;  ///< of those taken, by the order they came in
    Wakeup press_kept_;
};

}  // namespace mavlix::app
