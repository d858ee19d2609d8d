#pragma once

#include "app/dashboard/notifier.h"
#include "app/live/stream_control.h"
#include "app/microphones/mic_registry.h"
#include "app/uploads/clip_uploads.h"
#include "link/shared.h"
#include "runtime/outputs.h"

#include <atomic>

namespace mavlix::app {

/// A child's last processor time, which no sample taken while it ran can know.
struct EndedProcess {
    runtime::ChildRole child;
    Duration cpu_time;
};

/// Passes what the runtime reports on to the window, the dashboard, the upload queue and the broadcasts.
class StationOutputs final : public runtime::Outputs {
public:
    struct Receivers {
        Executor strand;  ///< where alerts wait for the dashboard
        Logger log;
        link::LinkShared& link;
        Notifier& notifier;
        ClipUploads& uploads;
        MicRegistry& microphones;
        StreamControl& live;
    };

    explicit StationOutputs(Receivers receivers) : to_{std::move(receivers)} {}

    const Logger& log() const override { return to_.log; }
    void alert(const core::StreamAlert& data, std::string message, const core::AlertContext& context) override;
    void stream_event(const runtime::StreamReport& report) override;
    void ui_event(std::uint16_t port, std::string frame) override;
    void clip_saved(Json record, std::optional<core::PressId> press) override;
    void keep_cut(core::PressId press, const core::CutOutput& cut) override;
    void press_failed(const core::clip_effect::PressFailed& failure) override;
    void forget_press(core::PressId press) override { to_.uploads.forget_press(press); }
    std::optional<std::string> clip_commentary(std::uint16_t port, std::span<const core::FootageSpan> spans,
                                               Moment press) override;
    void publish_streams(std::vector<core::StreamSummary> streams) override;
    void publish_names(std::vector<runtime::ChildRole> children) override;
    void record(runtime::ChildRole child, std::optional<Duration> cpu_time) override;

    // For the station's own watchers, on any thread.
    std::atomic<bool> stream_started = false;  ///< Whether any camera has ever connected.
    Guarded<std::vector<runtime::ChildRole>> child_roles;
    Guarded<std::vector<EndedProcess>> ended_processes;  ///< Until the telemetry takes them.

private:
    void on(const core::command::StreamStatus& status);
    void on(const core::command::CameraNotice& notice);
    void on(const core::command::CameraInitFailed& failure);
    void on(core::command::CameraConnected) { stream_started = true; }
    void on(const runtime::ClipFailed& failure);

    Receivers to_;
    link::UiState& ui_ = to_.link.ui_state;
};

}  // namespace mavlix::app
