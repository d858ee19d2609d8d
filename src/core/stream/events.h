#pragma once

#include "base/clock.h"
#include "core/argv/stream_processes.h"
#include "core/stream/segment_arrivals.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Everything that a camera stream learns about the world.
namespace mavlix::core {

/// Stamps a request, timer or process, and comes back with its answer. An answer with an old stamp is ignored.
using Generation = std::uint64_t;

enum class TimerKind {
    // Those of a stream's processes.
    PreviewTimeout,
    StreamHealth,
    HlsSegments,
    DropGuardReset,
    StartupTimeout,
    Recreate,
    PreviewRetry,
    // Those of the connection to the camera.
    Reconnect,
    InitRetry,
    TimeSyncWait,
};

/// Each segment file, with its last-write time where it could be read. No list when the directory could not be.
using HlsScan = std::optional<std::vector<ScannedSegment>>;

namespace event {

struct Started {
    StreamProcessKind kind;
    std::uint32_t pid;
};

struct SpawnFailed {
    StreamProcessKind kind;
    std::string error;
};

struct PreviewFrame {};

struct StderrLine {
    StreamProcessKind kind;
    std::string line;
};

/// A process that the station killed has signal 9 and no code.
struct Exited {
    StreamProcessKind kind;
    std::uint32_t pid;
    Duration runtime;
    std::optional<int> code;
    std::optional<int> signal;
};

struct HlsScanned {
    HlsScan scan;
    WallTime taken_at;  ///< What the wall clock showed, to set the file times against.
};

struct GroupStopped {};

struct Timer {
    Generation generation;
    TimerKind kind;
};

struct Probed {
    Generation generation;
    bool has_profile;
};

struct RequestFailed {
    Generation generation;
    std::string error;
};

struct TimeSynced {
    Generation generation;
    std::string previous_mode;
    std::string time_zone;
    std::string local_time;
};

struct TimeSyncFailed {
    Generation generation;
    std::string error;
};

struct StreamUris {
    Generation generation;
    std::string main;
    std::optional<std::string> sub;
};

}  // namespace event

/// News of a stream's processes, under the token of the command that started, stopped or asked about them.
struct ProcEvent {
    Generation token;
    std::variant<event::Started, event::SpawnFailed, event::PreviewFrame, event::StderrLine, event::Exited,
                 event::HlsScanned, event::GroupStopped>
        what;
};

using CameraEvent = std::variant<event::Probed, event::RequestFailed, event::TimeSynced, event::TimeSyncFailed,
                                 event::StreamUris, event::Timer, ProcEvent>;

/// The checks that can notice that the whole station stood still.
enum class RuntimePauseCheck { StreamHealthCheck, HlsSegmentCheck, PreviewTimeout };

/// Who noticed it.
struct RuntimePauseKey {
    std::uint16_t port;
    RuntimePauseCheck check;

    bool operator==(const RuntimePauseKey&) const = default;
};

/// For this long after the station stood still, no camera is blamed for anything.
constexpr Duration runtime_pause_length = 120s;

/// What the rest of the station is doing when an event arrives.
struct SupervisorContext {
    Duration runtime_pause{};  ///< What is left of it; zero when there is none.
    std::optional<RuntimePauseKey> runtime_pause_key;
    bool live_streaming = false;
    bool live_scoreboard = false;
};

}  // namespace mavlix::core
