#pragma once

#include "base/channel.h"
#include "core/camera/stream_camera.h"
#include "core/clip/clip_config.h"
#include "core/clip/clip_job.h"
#include "core/clip/footage.h"
#include "core/stream/events.h"
#include "host/tcp.h"
#include "runtime/live_encoder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Everything that the runtime can be told or asked. A question is answered on its `reply`.
namespace mavlix::runtime {

/// Whatever ran on the port before is ended first.
struct AddCamera {
    std::uint16_t port;
    core::StreamCamera camera;
};

struct RemoveCamera {
    std::uint16_t port;
};

/// From the runtime's own timers, requests and processes.
struct CameraEvent {
    std::uint16_t port;
    core::CameraEvent event;
};

/// For cameras added from now on.
struct SetStreamOptions {
    bool tcp;
    bool full_preview;
};

/// Clips under way are kept.
struct SetClipPipeline {
    core::ClipConfig config;
};

/// Each carries the moment of its press: a retirement may hold it in the inbox for some seconds.
struct ClipForButton {
    std::string button;
    core::ClipRequest press;
};

struct ClipForPort {
    std::uint16_t port;
    core::ClipRequest press;
};

struct CountClipJobs {
    Sender<std::size_t> reply;
};

/// The encoder joins the port's processes, so a restart of the camera's stream ends it too.
struct StartLive {
    std::uint16_t port;
    LiveKey key;
    std::vector<std::string> args;
    Sender<EncoderEvent> events;                ///< never waited for, so give it room
    std::optional<Receiver<std::string>> feed;  ///< what goes to the encoder's standard input
};

struct StopLiveEncoder {
    std::uint16_t port;
    LiveKey key;
};

/// From the runtime's own watch of an encoder.
struct LiveEnded {
    std::uint16_t port;
    LiveKey key;
    Sender<EncoderEvent> events;
};

struct SetLive {
    std::uint16_t port;
    bool live;
    bool scoreboard;
};

/// Where live encoders read the camera; none while the port has no hub.
struct LiveAddress {
    std::uint16_t port;
    Sender<std::optional<host::Endpoint>> reply;
};

/// What the ingest has not yet acknowledged of what that encoder sent, in bytes.
struct LiveBacklog {
    std::uint16_t port;
    LiveKey key;
    Sender<std::optional<std::size_t>> reply;
};

struct ProbeCameraAudio {
    std::uint16_t port;
    Sender<core::AudioAnswer> reply;
};

struct PauseHealthChecks {
    std::uint16_t port;
    Duration duration;
    std::string reason;
};

struct ResumeHealthChecks {
    std::uint16_t port;
};

/// The machine has slept, so the cameras' silence is not their fault.
struct Wake {
    std::string via;
    Duration suspend;  ///< zero when it is not known
    Duration grace;
};

struct Shutdown {};

using RuntimeMessage =
    std::variant<AddCamera, RemoveCamera, CameraEvent, SetStreamOptions, SetClipPipeline, ClipForButton, ClipForPort,
                 CountClipJobs, StartLive, StopLiveEncoder, LiveEnded, SetLive, LiveAddress, LiveBacklog,
                 ProbeCameraAudio, PauseHealthChecks, ResumeHealthChecks, Wake, Shutdown>;

}  // namespace mavlix::runtime
