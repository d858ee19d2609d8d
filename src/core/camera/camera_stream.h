#pragma once

#include "core/camera/stream_camera.h"
#include "core/stream/runtime_command.h"

namespace mavlix::core {

/// Keeps one court's camera recording: finds its stream, supervises it, and reconnects without end.
class CameraStream {
public:
    /// `stream_args` lacks only the addresses. The seed keeps cameras that drop together from returning together.
    CameraStream(std::uint16_t port, StreamCamera camera, StreamArgs stream_args, std::uint64_t seed);

    /// Asks for the first probe. Call it once, first.
    RuntimeCommands start();

    RuntimeCommands init_cam(const CameraEvent& event, WallTime now, const SupervisorContext& context);

    /// Stops for good. Afterwards `init_cam` only reports how the processes ended.
    RuntimeCommands stop_streams_cleanup();

    RuntimeCommands pause_health_checks(WallTime now, Duration duration, std::string_view reason);
    RuntimeCommands resume_health_checks(std::string_view reason);

    /// Forgives the silence of a machine that slept. Nothing when there is no stream to forgive.
    std::optional<RuntimeCommands> on_power_event(WallTime now, Duration grace, std::string_view via);

    /// A clip is being cut from the buffer, which counts as a sign of life.
    void mark_clip(WallTime now);

    bool is_recording() const;
    bool is_restarting() const;
    StreamSummary summary() const;
    AlertContext alert_context(WallTime now) const;
};

}  // namespace mavlix::core
