#pragma once

#include "base/clock.h"
#include "base/logger.h"
#include "core/stream/events.h"
#include "core/stream/segment_arrivals.h"
#include "core/stream/stream_alert.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Everything that a camera stream can ask of the world. The runtime carries the commands out in order.
namespace mavlix::core {
namespace command {

/// Answered by `event::Timer`. Replaces a pending timer of the same port and kind.
struct StartTimer {
    std::uint16_t port;
    TimerKind kind;
    Generation generation;
    Duration delay;
};

struct StartInterval {
    std::uint16_t port;
    TimerKind kind;
    Generation generation;
    Duration period;
};

struct CancelTimer {
    std::uint16_t port;
    TimerKind kind;
};

/// Answered by `event::SpawnFailed`, or by `event::Started`, the process's output and `event::Exited`.
struct Spawn {
    std::uint16_t port;
    Generation token;
    StreamProcessKind kind;
    argv::Arguments args;
};

struct KillPid {
    std::uint16_t port;
    std::uint32_t pid;
};

/// Answered by `event::GroupStopped`.
struct StopGroup {
    std::uint16_t port;
    Generation token;
};

/// The recast ended unasked. If a live encoder was reading it, the log should say so: it may be the cause.
struct RecastDied {
    std::uint16_t port;
};

/// Makes and empties the stream's HLS directory before the next command runs.
struct PrepareStream {
    std::uint16_t port;
};

/// Watches the stream's HLS directory for as long as the camera lasts, or until the next such command, and tells
/// `arrivals` of each segment as it comes.
struct WatchSegments {
    std::uint16_t port;
    SharedArrivals arrivals;
};

/// Answered by `event::HlsScanned`.
struct ScanHls {
    std::uint16_t port;
    Generation token;
};

/// Starts or extends the station-wide pause of `runtime_pause_length`.
struct ReportRuntimePause {
    RuntimePauseKey key;
};

/// How a stream's processes are doing.
struct StreamStatus {
    enum class Kind { Ready, Dropped, Restored, FullDecodePreview, Failed };

    std::uint16_t port;
    Kind kind;
    std::string text;            ///< Why it was `Dropped` or has `Failed`.
    bool after_restart = false;  ///< What `Failed` was a restart, not the first start.
};

/// Answered by `event::Probed` or `event::RequestFailed`.
struct ProbeCamera {
    std::uint16_t port;
    Generation generation;
    bool new_client;
    bool read_clock;
};

/// Answered by `event::StreamUris` or `event::RequestFailed`.
struct FetchStreamUris {
    std::uint16_t port;
    Generation generation;
};

/// Answered by `event::TimeSynced` or `event::TimeSyncFailed`.
struct SyncCameraTime {
    std::uint16_t port;
    Generation generation;
};

/// How the connection to a camera is doing.
struct CameraNotice {
    enum class Kind { Dropped, Restored, ReconnectFailing };

    std::uint16_t port;
    Kind kind;
    std::string host;            ///< Of `ReconnectFailing` only.
    std::uint32_t attempts = 0;  ///< Likewise.
};

struct CameraInitFailed {
    std::string text;
    Duration toast{};  ///< How long the operator sees it; zero for the usual time.
};

struct CameraConnected {};

struct Alert {
    std::uint16_t port;
    StreamAlert data;
    std::string message;
};

}  // namespace command

using RuntimeCommand =
    std::variant<LogLine, command::StartTimer, command::StartInterval, command::CancelTimer, command::Spawn,
                 command::KillPid, command::StopGroup, command::RecastDied, command::PrepareStream,
                 command::WatchSegments, command::ScanHls, command::ReportRuntimePause, command::StreamStatus,
                 command::ProbeCamera, command::FetchStreamUris, command::SyncCameraTime, command::CameraNotice,
                 command::CameraInitFailed, command::CameraConnected, command::Alert>;

using RuntimeCommands = std::vector<RuntimeCommand>;

}  // namespace mavlix::core
