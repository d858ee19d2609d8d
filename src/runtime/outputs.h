#pragma once

#include "base/json.h"
#include "core/camera/stream_camera.h"
#include "core/clip/clip_pipeline.h"
#include "core/stream/runtime_command.h"
#include "host/program.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace mavlix::runtime {

using core::clip_effect::ClipFailed;

/// News of a court that the operator may want to see.
using StreamReport = std::variant<core::command::StreamStatus, core::command::CameraNotice,
                                  core::command::CameraInitFailed, core::command::CameraConnected, ClipFailed>;

/// A running ffmpeg and what it is for: "preview", "relay", "hls", "live" or "clip".
struct ChildRole {
    std::string_view role;
    host::ProcessId pid;
};

/// All that the runtime tells the station. Every call comes on the runtime's strand, and none may wait.
class Outputs {
public:
    virtual ~Outputs() = default;

    virtual const Logger& log() const = 0;
    virtual void alert(const core::StreamAlert& data, std::string message, const core::AlertContext& context) = 0;
    virtual void stream_event(const StreamReport& report) = 0;

    /// The port's latest preview, a JPEG image.
    virtual void ui_event(std::uint16_t port, std::string frame) = 0;

    /// Queues the upload that the record describes, and forgets the stored press that it was cut for with it.
    virtual void clip_saved(Json record, std::optional<core::PressId> press) = 0;

    /// Keeps with a stored press the footage that was merged for it, for a start after a crash to export.
    virtual void keep_cut(core::PressId press, const core::CutOutput& cut) = 0;

    /// Reports a button's press that will give no clip, and forgets it if it was stored.
    virtual void press_failed(const core::clip_effect::PressFailed& failure) = 0;
    /// Forgets a stored press that needs no clip of its own.
    virtual void forget_press(core::PressId press) = 0;

    /// What the court's microphone heard: signed 16-bit little-endian mono samples at 48 kHz. The spans are dated as
    /// the footage is, from `press`.
    virtual std::optional<std::string> clip_commentary(std::uint16_t port, std::span<const core::FootageSpan> spans,
                                                       Moment press) = 0;

    /// Both come with the whole list, whenever it has changed.
    virtual void publish_streams(std::vector<core::StreamSummary> streams) = 0;
    virtual void publish_names(std::vector<ChildRole> children) = 0;

    /// A child has ended.
    virtual void record(ChildRole child, std::optional<Duration> cpu_time) = 0;
};

}  // namespace mavlix::runtime
